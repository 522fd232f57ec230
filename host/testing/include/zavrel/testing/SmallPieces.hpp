#pragma once

// Settings that make the host cut its work into pieces smaller than it would choose, so that
// small inputs cross the edges between pieces. For tests, fuzzers and benchmarks only: a
// plug-in or an embedder has no use for them, and they are not among the host's headers.

#include <cstddef>
#include <zavrel/HostApi.hpp>

namespace Zavrel::Testing {

/// Sets the size of the pieces CFI_read_line_chunks reads a file in (a chunk holds the whole
/// lines of a piece, and a line that crosses pieces is a chunk of its own); returns the setting
/// before. 0 restores the host's own choice, which spreads a file over the host's threads.
ZAVREL_HOST_API std::size_t SetLineChunkBytes(std::size_t bytes) noexcept;

/// Makes System::Parallel::RangeSize and SmallestRange give ranges as small as `items`
/// whatever their caller asks (0: as asked), and returns the setting before.
ZAVREL_HOST_API std::size_t SetSmallestRange(std::size_t items) noexcept;

}  // namespace Zavrel::Testing
