#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/files/ReadFacts.hpp>
#include <zavrel/text/UString.hpp>

#include "LineChunking.hpp"
#include "LineFacts.hpp"
#include "Utf16Decoder.hpp"

namespace Zavrel::Files {

/// Reads a text file line by line, in large blocks.
///
/// Lines end at LF; a CR right before the LF is removed too. A lone CR is an ordinary character
/// and stays in the line: files from old systems that end lines with CR alone read as one line,
/// which shows the problem instead of guessing. A last line without a line end is a line.
///
/// Encoding: a UTF-8 byte order mark is skipped. A UTF-16 byte order mark (LE or BE) switches to
/// decoding UTF-16 into UTF-8. Without a byte order mark a file whose first two bytes are an
/// ASCII character and a NUL (or a NUL and an ASCII character) is read as UTF-16 LE (BE): text
/// files never hold NUL, and a CSV file starts with a header character. Any other file is
/// UTF-8; a line that is not valid UTF-8 is read as ISO-8859-1 so that no byte is lost, and the
/// first such line of the file is logged once with its number.
class LineReader {
public:
    /// Opens `path` for reading. Returns 0, or an errno value (logged) when it cannot be read:
    /// EISDIR for a directory, EINVAL for a device or socket (regular files and pipes are read).
    static int Open(const std::string& path, std::unique_ptr<LineReader>& reader);

    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    /// 0 and the next line; -1 at the end; an errno value (logged) when reading failed.
    int ReadLine(UString& line);
    /// Hands every line not yet read to `consumer`, in chunks of whole lines, reading a file in
    /// pieces of `piece_bytes` (0: the reader's own choice) on the host's threads
    /// (CFI_read_line_chunks). 0, or an errno value (logged) when reading failed.
    int ReadChunks(LineChunkConsumer& consumer, std::size_t piece_bytes);

private:
    enum class Encoding { Unknown, Utf8, Utf16 };

    int ReadAllChunks(LineChunkConsumer& consumer, std::size_t piece_bytes);
    /// Counts the facts of whole lines of the text, from its offset `offset`, for the reading's
    /// watch, in the text's order.
    void Gather(std::uint64_t offset, std::string_view text) noexcept;
    /// Hands the facts to the watch, once.
    void EndWatch(int status) noexcept;
    /// Keeps where the decoder's replacements of its last call went, as text offsets.
    void KeepReplacementMarks();

    LineReader(int fd, std::string path);
    /// Brings more text into the buffer; false at the end of the file or on an error.
    bool Fill();
    bool ReadRaw(char* into, std::size_t room, std::size_t& got);
    void DetectEncoding();
    void MakeRoom(std::size_t bytes);
    void Emit(std::size_t begin, std::size_t end, UString& line);
    /// The rest of a file of `file_size` bytes, from where the reading stands, in pieces read
    /// at once; the line the last piece leaves unfinished stays in the buffer.
    int ReadPieces(LineChunkConsumer& consumer, std::size_t piece_bytes, std::uint64_t file_size,
                   std::size_t& index);
    /// The rest of the text as a stream through the buffer, in chunks of about `chunk_bytes`.
    int ReadChunksInTurn(LineChunkConsumer& consumer, std::size_t chunk_bytes, std::size_t& index);
    static constexpr std::uint64_t kNoTextOffset = std::numeric_limits<std::uint64_t>::max();
    /// Logs what the chunk's making found, counts its lines and hands it out (a chunk without
    /// lines is not handed out). `text_offset` is the text offset of the chunk's block in the
    /// decoded text, or kNoTextOffset when no replacement can be in it.
    /// `file_offset` is where the chunk's first line starts in the file.
    void HandOut(LineChunkConsumer& consumer, std::size_t& index, ChunkedLines made,
                 std::uint64_t text_offset, std::uint64_t file_offset);
    /// Hands out the text up to `to`: the next line starts there.
    void Advance(std::size_t to) noexcept;
    /// Where m_buffer[m_begin] starts in the file.
    std::uint64_t BeginFileOffset() const noexcept;

    enum class Misread { NotUtf8, NotUtf16 };
    /// Logs the first line of the file that could not be read as it stands, once per file.
    void LogUnreadable(std::uint64_t line_number, Misread why);
    /// Logs the failed read (once) and returns its errno value.
    int Failed();

    int m_fd;
    std::string m_path;
    Encoding m_encoding = Encoding::Unknown;
    std::optional<Utf16Decoder> m_decoder;

    std::unique_ptr<char[]> m_buffer;  // UTF-8 text; [m_begin, m_end) is not yet handed out
    std::size_t m_capacity = 0;
    std::size_t m_begin = 0;
    std::size_t m_scanned = 0;  // no LF in [m_begin, m_scanned)
    std::size_t m_end = 0;
    std::uint64_t m_buffer_offset = 0;       // text offset of m_buffer[0] in the whole file
    std::uint64_t m_raw_read = 0;            // bytes of the file read so far
    std::unique_ptr<unsigned char[]> m_raw;  // UTF-16 bytes before decoding
    std::uint64_t m_utf16_begin_offset = 0;  // UTF-16: file offset of m_buffer[m_begin]

    bool m_at_end = false;
    bool m_finished = false;  // the UTF-16 decoder was told the stream ended
    int m_error = 0;
    std::uint64_t m_line_number = 0;
    bool m_logged_invalid = false;
    bool m_logged_error = false;
    std::uint64_t m_first_replacement = UINT64_MAX;  // text offset of the first U+FFFD made
    // The facts of this reading, for the watch that asked for them when the file was opened.
    ReadFactsWatch* m_watch = nullptr;
    std::optional<FactsGathering> m_gathering;
    bool m_facts_lost = false;              // out of memory: the facts are not whole
    std::vector<const char*> m_marks;       // of the decoder's last call
    std::vector<std::uint64_t> m_replaced;  // text offsets of replacements not yet gathered
    std::uint64_t m_utf16_gathered = 0;     // bytes of a UTF-16 file the facts went past
};

}  // namespace Zavrel::Files
