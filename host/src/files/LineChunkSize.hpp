#pragma once

#include <cstddef>

namespace Zavrel::Files {

/// What the chunks of CFI_read_line_chunks aim at unless SetLineChunkBytes chose otherwise:
/// large enough that a file of a few hundred megabytes is a few dozen blocks, small enough that
/// every thread gets several of them.
inline constexpr std::size_t kDefaultLineChunkBytes = std::size_t{8} << 20;

/// The chunk size now in force.
std::size_t LineChunkBytes() noexcept;

}  // namespace Zavrel::Files
