#pragma once

#include <cstddef>

namespace Zavrel::Files {

/// The piece size SetLineChunkBytes chose, or 0 for the host's own choice.
std::size_t ChosenLineChunkBytes() noexcept;

}  // namespace Zavrel::Files
