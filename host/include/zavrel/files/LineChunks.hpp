#pragma once

// Reading the rest of a text file in large chunks of whole lines, for a caller that keeps the
// text in blocks of its own (a table's cells, say) instead of a text object per line.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>
#include <zavrel/HostApi.hpp>
#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/memory/SMAlloc.hpp>

namespace Zavrel::Files {

/// Where each line of a chunk starts, then where the last one ends: one entry more than lines.
using LineStarts = std::vector<std::uint32_t, Memory::SMAlloc<std::uint32_t>>;

/// Whole lines of a file in one block of UTF-8 text: exactly the lines CFI_read_line would have
/// handed out one by one, after the same decoding (UTF-16 decoded, a line that is not UTF-8
/// read as ISO-8859-1), each still followed by its line end as in the file (LF or CRLF; the
/// file's last line may have none). The lines lie one after another somewhere in the block,
/// not necessarily at its start.
///
/// A chunk also knows where its lines lie in the file: the number of its first line (the
/// file's first line is 1) and the byte offset in the file of each line's first byte. Where the
/// text is the file's bytes as they stand, the offsets follow the text's starts (times two for
/// ASCII text decoded from UTF-16); where decoding changed the lengths otherwise (other UTF-16
/// text, lines read as ISO-8859-1) the chunk keeps the lines' starts in the file apart, so only
/// such chunks pay for them.
class ZAVREL_HOST_API LineChunk {
public:
    LineChunk() noexcept = default;
    /// Takes `bytes` (from SM_alloc), whose lines start at `starts`.
    LineChunk(char* bytes, LineStarts starts) noexcept
        : m_bytes(bytes), m_starts(std::move(starts)) {}
    LineChunk(LineChunk&& other) noexcept;
    LineChunk& operator=(LineChunk&& other) noexcept;
    LineChunk(const LineChunk&) = delete;
    LineChunk& operator=(const LineChunk&) = delete;
    ~LineChunk() { SM_free(m_bytes); }

    std::size_t Count() const noexcept { return m_starts.empty() ? 0 : m_starts.size() - 1; }
    /// Line `i` without its line end, as CFI_read_line gives it.
    std::string_view Line(std::size_t i) const noexcept {
        return LineOf(m_bytes, m_starts.data(), i);
    }
    const char* Bytes() const noexcept { return m_bytes; }
    const LineStarts& Starts() const noexcept { return m_starts; }

    /// The number of line 0 in its file (1 for the file's first line); 0 when not known.
    std::uint64_t FirstLine() const noexcept { return m_first_line; }
    /// The byte offset in the file of line 0.
    std::uint64_t FileOffset() const noexcept { return m_file_offset; }
    /// The lines' starts in the file, relative to any base, one entry more than lines; empty
    /// when they follow Starts().
    const LineStarts& FileStarts() const noexcept { return m_file_starts; }
    /// The file's bytes for each byte of text, where the lines follow Starts(): 1, or 2 for
    /// ASCII text decoded from UTF-16.
    unsigned FileScale() const noexcept { return m_file_scale; }
    /// Where line `i` starts in its file.
    std::uint64_t FileOffsetOf(std::size_t i) const noexcept {
        return m_file_starts.empty() ? FileOffsetOf(m_file_offset, m_starts, i, m_file_scale)
                                     : FileOffsetOf(m_file_offset, m_file_starts, i, 1);
    }
    /// Line `i`'s offset given the offset of line 0, the starts it follows and their scale.
    static std::uint64_t FileOffsetOf(std::uint64_t first_offset, const LineStarts& starts,
                                      std::size_t i, unsigned scale) noexcept {
        return first_offset + std::uint64_t{scale} * (starts[i] - starts[0]);
    }
    /// Sets where the chunk's lines lie: line 0 is line `first_line` and starts at
    /// `file_offset`.
    void SetFilePlace(std::uint64_t first_line, std::uint64_t file_offset) noexcept {
        m_first_line = first_line;
        m_file_offset = file_offset;
    }
    /// Sets the lines' starts in the file, for a chunk whose text differs from the file's bytes.
    void SetFileStarts(LineStarts starts) noexcept { m_file_starts = std::move(starts); }
    void SetFileScale(unsigned scale) noexcept { m_file_scale = static_cast<std::uint8_t>(scale); }
    LineStarts TakeFileStarts() noexcept;

    /// Takes the block: the caller releases it with SM_free. The chunk is empty after taking
    /// both the block and the starts.
    char* TakeBytes() noexcept;
    LineStarts TakeStarts() noexcept;

    /// Line `i` of a block whose lines start at `starts` (as a chunk gives them): a line ends at
    /// the LF that closes it, and a CR right before that LF belongs to the line end too. A last
    /// line without an LF keeps every byte, a CR included.
    static std::string_view LineOf(const char* bytes, const std::uint32_t* starts,
                                   std::size_t i) noexcept {
        const std::size_t begin = starts[i];
        std::size_t end = starts[i + 1];
        if (end > begin && bytes[end - 1] == '\n') {
            --end;
            if (end > begin && bytes[end - 1] == '\r') --end;
        }
        return {bytes + begin, end - begin};
    }

private:
    char* m_bytes = nullptr;
    LineStarts m_starts;
    std::uint64_t m_first_line = 0;
    std::uint64_t m_file_offset = 0;
    LineStarts m_file_starts;
    std::uint8_t m_file_scale = 1;
};

/// Takes the chunks of one CFI_read_line_chunks call.
class LineChunkConsumer {
public:
    /// Called once for each chunk, in the file's order, on the thread that reads: the chunks'
    /// lines were found and decoded on the host's threads, so taking one costs little. `index`
    /// counts the chunks from 0. It may take the chunk's block and starts. An exception ends
    /// the reading and reaches the caller of CFI_read_line_chunks.
    virtual void Take(std::size_t index, LineChunk& chunk) = 0;

protected:
    ~LineChunkConsumer() = default;
};

}  // namespace Zavrel::Files

/// Reads every line of an open file that CFI_read_line has not yet handed out, in chunks of
/// whole lines given to `consumer`, and the file is then at its end. A file is read and its
/// lines found on the host's threads (System::Parallel), piece by piece.
/// The lines, their decoding, and the host's log line about the first line that is not UTF-8
/// (or not well-formed UTF-16) are those of reading them one by one with CFI_read_line; the log
/// line counts lines from the first of the file. Returns 0 once every line is handed out; an
/// errno value (logged) when reading failed, in which case some chunks may have been handed out
/// and the caller must not take them for the whole file; EBADF for a handle not open for
/// reading.
ZAVREL_HOST_API int CFI_read_line_chunks(int handle, Zavrel::Files::LineChunkConsumer& consumer);
