#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <zavrel/files/LineChunks.hpp>

namespace Zavrel::Files {

/// A chunk of whole lines and what its making found in them.
struct ChunkedLines {
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    LineChunk chunk;
    /// The first line that was not UTF-8 and was read as ISO-8859-1, or kNone.
    std::size_t first_invalid = kNone;
};

/// Raises std::length_error for a block of `size` bytes, larger than a chunk's 32-bit starts
/// can reach.
void CheckChunkSize(std::size_t size);

/// The lines of the text from `begin` to `end` in `text` (a block from SM_alloc, which the
/// chunk takes): lines end after each LF, and text after the last LF is one more line. A line
/// that is not valid UTF-8 is read as ISO-8859-1, as the line reader reads it, and the chunk's
/// block is then a new one. Raises std::length_error for a block larger than a chunk's 32-bit
/// starts can reach.
ChunkedLines ChunkOfLines(char* text, std::size_t begin, std::size_t end);

/// The same, for lines whose starts another walk found (the chunk's starts, from the first
/// line's to the text's end): the lines before `first_to_check` hold only ASCII bytes (kNone:
/// every line does), so only the others are checked for UTF-8.
ChunkedLines ChunkOfFoundLines(char* text, LineStarts starts, std::size_t first_to_check);

/// Gives a chunk of text decoded from UTF-16 the starts of its lines in the file: two bytes
/// for each UTF-16 code unit its text stands for (a replacement character stood for one unit);
/// ASCII text only needs its scale.
/// Call after SetFilePlace: a chunk too large for 32-bit starts loses its place instead.
void SetUtf16FileStarts(LineChunk& chunk);

/// The bytes UTF-8 text takes as UTF-16.
std::uint64_t Utf16Bytes(std::string_view text) noexcept;

}  // namespace Zavrel::Files
