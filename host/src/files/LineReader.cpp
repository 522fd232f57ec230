#include "LineReader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/text/Utf8.hpp>

#include "../l10n/HostText.hpp"
#include "LineChunkSize.hpp"
#include "LineChunking.hpp"
#include "ReadFactsWatching.hpp"

namespace Zavrel::Files {
namespace {

// Large enough that a read call costs nothing per line, small enough to stay in L2/L3.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// A file read in pieces: the largest keeps a table's blocks few; the smallest still costs
// nothing per read call.
constexpr std::size_t kDefaultPieceBytes = std::size_t{8} << 20;
constexpr std::size_t kSmallestPieceBytes = std::size_t{1} << 20;

// Why a path cannot be read as lines, or null. A device has no end of its own (think of
// /dev/zero) and opening one can act on it, so only files and pipes are read.
const char* Unreadable(const struct stat& info, int& error) {
    if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return std::strerror(error);
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISSOCK(info.st_mode)) {
        error = EINVAL;
        return "not a file";
    }
    return nullptr;
}

}  // namespace

int LineReader::Open(const std::string& path, std::unique_ptr<LineReader>& reader) {
    int error = 0;
    const char* why = nullptr;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
    } else {
        why = Unreadable(info, error);
    }
    int fd = -1;
    if (error == 0) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
        } else if (::fstat(fd, &info) != 0) {
            error = errno;
        } else {
            why = Unreadable(info, error);  // replaced since the first look
        }
        if (error != 0 && fd >= 0) ::close(fd);
    }
    if (error != 0) {
        ERROR_lprintf(System::L10N::HostText("rulehost::CannotOpenForReading",
                                             "CFI_open_file: cannot open '%s' for reading: %s\n"),
                      path.c_str(), why != nullptr ? why : std::strerror(error));
        return error;
    }
    reader.reset(new LineReader(fd, path));
    return 0;
}

LineReader::LineReader(int fd, std::string path)
    : m_fd(fd), m_path(std::move(path)), m_buffer(new char[kBlockSize]), m_capacity(kBlockSize) {
    ReadFactsWish wish;
    m_watch = WatchOf(m_fd, wish);
    if (m_watch != nullptr) m_gathering.emplace(wish);
}

LineReader::~LineReader() {
    EndWatch(ECANCELED);
    ::close(m_fd);
}

void LineReader::Gather(std::uint64_t offset, std::string_view text) noexcept {
    if (!m_gathering || m_facts_lost) return;
    try {
        // The header alone first: what it names may choose the columns the rest is glanced at.
        const FactsWalking walking = m_gathering->Walking();
        if (!walking.after_header) {
            const std::size_t lf = text.find('\n');
            if (lf != std::string_view::npos && lf + 1 < text.size()) {
                Gather(offset, text.substr(0, lf + 1));
                Gather(offset + lf + 1, text.substr(lf + 1));
                return;
            }
        }
        std::string header;
        std::string* const header_text = walking.after_header ? nullptr : &header;
        if (m_encoding != Encoding::Utf16) {
            ReadFacts run = WalkLineFacts(text, walking, nullptr, 0, header_text);
            m_gathering->Add(std::move(run), offset, header_text);
            return;
        }
        // The decoder's replacements in these lines, from the lines' start.
        const std::uint64_t end = offset + text.size();
        const auto past = std::lower_bound(m_replaced.begin(), m_replaced.end(), end);
        std::vector<std::uint64_t> replaced(m_replaced.begin(), past);
        m_replaced.erase(m_replaced.begin(), past);
        for (std::uint64_t& at : replaced) at -= offset;
        ReadFacts run = WalkLineFacts(text, walking, replaced.data(), replaced.size(), header_text);
        // A line's place in the file: the bytes of the code units before it.
        std::size_t counted = 0;
        for (SuspectLine& suspect : run.suspects) {
            const auto at = static_cast<std::size_t>(suspect.byte);
            m_utf16_gathered += Utf16Bytes(text.substr(counted, at - counted));
            counted = at;
            suspect.byte = m_utf16_gathered;
        }
        m_utf16_gathered += Utf16Bytes(text.substr(counted));
        m_gathering->Add(std::move(run), 0, header_text);
    } catch (...) {
        m_facts_lost = true;
    }
}

void LineReader::EndWatch(int status) noexcept {
    if (m_watch == nullptr) return;
    const bool lost = m_facts_lost || (m_decoder && m_decoder->MarksLost());
    std::exchange(m_watch, nullptr)
        ->Ended(status == 0 && lost ? ENOMEM : status, m_gathering->Take());
    m_gathering.reset();
    if (m_decoder) m_decoder->MarkReplacements(nullptr);
}

void LineReader::KeepReplacementMarks() {
    if (m_marks.empty()) return;
    try {
        for (const char* mark : m_marks) {
            m_replaced.push_back(m_buffer_offset +
                                 static_cast<std::uint64_t>(mark - m_buffer.get()));
        }
    } catch (...) {
        m_facts_lost = true;
    }
    m_marks.clear();
}

bool LineReader::ReadRaw(char* into, std::size_t room, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, into, room);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            m_raw_read += got;
            return true;
        }
        if (n == 0) {
            m_at_end = true;
            return false;
        }
        if (errno == EINTR) continue;
        // Logged when it is reported, after the lines read before it were handed out.
        m_error = errno;
        return false;
    }
}

void LineReader::MakeRoom(std::size_t bytes) {
    // Keep only what is not yet handed out, at the start of the buffer.
    if (m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_buffer_offset += m_begin;
        m_scanned -= m_begin;
        m_end -= m_begin;
        m_begin = 0;
    }
    if (m_capacity - m_end >= bytes) return;
    std::size_t capacity = m_capacity * 2;
    while (capacity - m_end < bytes) capacity *= 2;
    std::unique_ptr<char[]> bigger(new char[capacity]);
    std::memcpy(bigger.get(), m_buffer.get(), m_end);
    m_buffer = std::move(bigger);
    m_capacity = capacity;
}

void LineReader::DetectEncoding() {
    // Read until the first four bytes are known, or the file is shorter.
    while (m_end < 4 && !m_at_end && m_error == 0) {
        std::size_t got = 0;
        if (ReadRaw(m_buffer.get() + m_end, m_capacity - m_end, got)) m_end += got;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(m_buffer.get());
    const std::size_t n = m_end;
    m_encoding = Encoding::Utf8;
    std::size_t bom = 0;
    std::optional<bool> utf16_big_endian;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        bom = 3;
    } else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        bom = 2;
        utf16_big_endian = false;
    } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        bom = 2;
        utf16_big_endian = true;
    } else if (n >= 2 && b[0] != 0 && b[0] < 0x80 && b[1] == 0) {
        utf16_big_endian = false;
    } else if (n >= 2 && b[0] == 0 && b[1] != 0 && b[1] < 0x80) {
        utf16_big_endian = true;
    }
    if (!utf16_big_endian) {
        m_begin = m_scanned = bom;
        m_buffer_offset = 0;
        return;
    }
    // Move the UTF-16 bytes read so far out of the text buffer and decode them.
    m_encoding = Encoding::Utf16;
    m_utf16_begin_offset = bom;
    m_decoder.emplace(*utf16_big_endian);
    if (m_gathering) {
        m_decoder->MarkReplacements(&m_marks);
        m_utf16_gathered = bom;
    }
    m_raw.reset(new unsigned char[kBlockSize]);
    const std::size_t raw = n - bom;
    std::memcpy(m_raw.get(), b + bom, raw);
    m_begin = m_scanned = m_end = 0;
    MakeRoom(Utf16Decoder::MaxOutput(raw));
    m_end = m_decoder->Decode(m_raw.get(), raw, m_buffer.get());
    KeepReplacementMarks();
    if (m_decoder->Replacements() != 0) {
        m_first_replacement =
            static_cast<std::uint64_t>(m_decoder->FirstReplacement() - m_buffer.get());
    }
}

bool LineReader::Fill() {
    if (m_error != 0) return false;
    if (m_encoding == Encoding::Unknown) {
        DetectEncoding();
        if (m_end > m_scanned) return true;
        if (m_error != 0) return false;
    }
    std::size_t got = 0;
    if (m_encoding == Encoding::Utf8) {
        if (m_at_end) return false;
        MakeRoom(kBlockSize / 2);
        if (!ReadRaw(m_buffer.get() + m_end, m_capacity - m_end, got)) return false;
        m_end += got;
        return true;
    }
    if (!m_at_end && !ReadRaw(reinterpret_cast<char*>(m_raw.get()), kBlockSize, got) &&
        m_error != 0) {
        return false;
    }
    if (got == 0 && m_finished) return false;
    MakeRoom(Utf16Decoder::MaxOutput(got));
    const bool had_replacement = m_decoder->Replacements() != 0;
    const std::size_t start = m_end;
    if (got != 0) {
        m_end += m_decoder->Decode(m_raw.get(), got, m_buffer.get() + m_end);
    } else {
        m_finished = true;
        m_end += m_decoder->Finish(m_buffer.get() + m_end);
    }
    KeepReplacementMarks();
    if (!had_replacement && m_decoder->Replacements() != 0) {
        m_first_replacement = m_buffer_offset + static_cast<std::uint64_t>(
                                                    m_decoder->FirstReplacement() - m_buffer.get());
    }
    return got != 0 || m_end > start;
}

int LineReader::Failed() {
    if (!m_logged_error) {
        m_logged_error = true;
        ERROR_lprintf(System::L10N::HostText("rulehost::ReadingFailed",
                                             "CFI_read_line: reading '%s' failed: %s\n"),
                      m_path.c_str(), std::strerror(m_error));
    }
    return m_error;
}

void LineReader::LogUnreadable(std::uint64_t line_number, Misread why) {
    if (m_logged_invalid) return;
    m_logged_invalid = true;
    if (why == Misread::NotUtf8) {
        ERROR_lprintf(
            System::L10N::HostText(
                "rulehost::LineNotUtf8",
                "CFI_read_line: line %llu of '%s' is not valid UTF-8; read as ISO-8859-1\n"),
            static_cast<unsigned long long>(line_number), m_path.c_str());
    } else {
        ERROR_lprintf(
            System::L10N::HostText(
                "rulehost::LineNotUtf16",
                "CFI_read_line: line %llu of '%s' is not well-formed UTF-16; read with U+FFFD\n"),
            static_cast<unsigned long long>(line_number), m_path.c_str());
    }
}

void LineReader::Emit(std::size_t begin, std::size_t end, UString& line) {
    ++m_line_number;
    const std::string_view bytes(m_buffer.get() + begin, end - begin);
    if (Text::AllAscii(bytes)) {
        // The common case needs no UTF-8 validation, and reuses the line's own storage.
        line.assign(bytes);
        return;
    }
    bool was_utf8 = true;
    line = UString::FromBytes(bytes, &was_utf8);
    if (!was_utf8) LogUnreadable(m_line_number, Misread::NotUtf8);
    if (m_first_replacement >= m_buffer_offset + begin &&
        m_first_replacement < m_buffer_offset + end) {
        LogUnreadable(m_line_number, Misread::NotUtf16);
    }
}

int LineReader::ReadLine(UString& line) {
    for (;;) {
        if (m_scanned < m_end) {
            const void* lf = std::memchr(m_buffer.get() + m_scanned, '\n', m_end - m_scanned);
            if (lf != nullptr) {
                const std::size_t at =
                    static_cast<std::size_t>(static_cast<const char*>(lf) - m_buffer.get());
                std::size_t end = at;
                if (end > m_begin && m_buffer[end - 1] == '\r') --end;
                Gather(m_buffer_offset + m_begin,
                       std::string_view(m_buffer.get() + m_begin, at + 1 - m_begin));
                Emit(m_begin, end, line);
                Advance(at + 1);
                return 0;
            }
            m_scanned = m_end;
        }
        if (!Fill()) break;
    }
    if (m_error != 0) {
        const int error = Failed();
        EndWatch(error);
        return error;
    }
    if (m_begin < m_end) {
        Gather(m_buffer_offset + m_begin,
               std::string_view(m_buffer.get() + m_begin, m_end - m_begin));
        Emit(m_begin, m_end, line);
        Advance(m_end);
        return 0;
    }
    EndWatch(0);
    return -1;
}

int LineReader::ReadChunks(LineChunkConsumer& consumer, std::size_t piece_bytes) {
    // The chunks read the rest of the file: the watch, if any, learns how the reading ended,
    // also when the consumer's exception ends it.
    struct Ending {
        LineReader& reader;
        int status = ECANCELED;
        ~Ending() { reader.EndWatch(status); }
    } ending{*this};
    ending.status = ReadAllChunks(consumer, piece_bytes);
    return ending.status;
}

int LineReader::ReadAllChunks(LineChunkConsumer& consumer, std::size_t piece_bytes) {
    std::size_t index = 0;
    // The encoding is known once the first text is in; only UTF-8 can be read in pieces from
    // anywhere in the file (UTF-16 decodes as a stream), and only a file has a size to divide.
    if (m_encoding == Encoding::Unknown && !Fill() && m_error != 0) return Failed();
    // Pieces are walked for their facts knowing the header's cells: the header first, whole.
    if (m_gathering && !m_gathering->Walking().after_header && m_encoding == Encoding::Utf8) {
        std::size_t searched = 0;  // from m_begin; Fill may move the text in the buffer
        while (std::memchr(m_buffer.get() + m_begin + searched, '\n', m_end - m_begin - searched) ==
               nullptr) {
            searched = m_end - m_begin;
            if (!Fill()) break;
        }
        if (m_error != 0) return Failed();
    }
    struct stat info {};
    if (m_encoding == Encoding::Utf8 && m_error == 0 && !m_at_end && ::fstat(m_fd, &info) == 0 &&
        S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > m_raw_read) {
        if (const int error =
                ReadPieces(consumer, piece_bytes, static_cast<std::uint64_t>(info.st_size), index);
            error != 0) {
            return error;
        }
    }
    return ReadChunksInTurn(consumer, piece_bytes != 0 ? piece_bytes : kDefaultPieceBytes, index);
}

int LineReader::ReadChunksInTurn(LineChunkConsumer& consumer, std::size_t chunk_bytes,
                                 std::size_t& index) {
    bool more = true;
    while (more || m_begin < m_end) {
        while (more && m_end - m_begin < chunk_bytes) more = Fill();
        // A line longer than a chunk makes the chunk longer: read on to its end. Only the text
        // read since the last look is searched, so a huge line is scanned once.
        std::size_t searched = 0;  // from m_begin; Fill may move the text in the buffer
        while (std::memchr(m_buffer.get() + m_begin + searched, '\n', m_end - m_begin - searched) ==
               nullptr) {
            searched = m_end - m_begin;
            if (!more) break;
            more = Fill();
        }
        // Whole lines end after the last LF; at the end of the file the rest is one more line,
        // but not after a failed read, which leaves that line unfinished.
        std::size_t cut = m_begin;
        if (!more && m_error == 0) {
            cut = m_end;
        } else if (const void* lf = ::memrchr(m_buffer.get() + m_begin, '\n', m_end - m_begin)) {
            cut = static_cast<std::size_t>(static_cast<const char*>(lf) - m_buffer.get()) + 1;
        }
        if (cut > m_begin) {
            const std::size_t size = cut - m_begin;
            char* text = static_cast<char*>(SM_alloc(size));
            std::memcpy(text, m_buffer.get() + m_begin, size);
            Gather(m_buffer_offset + m_begin, std::string_view(text, size));
            HandOut(consumer, index, ChunkOfLines(text, 0, size), m_buffer_offset + m_begin,
                    BeginFileOffset());
        }
        Advance(cut);
        if (m_error != 0) return Failed();
    }
    return 0;
}

namespace {

// A piece of a file, read into a block of its own: its whole lines become a chunk there, and
// the bytes before its first LF and after its last one go to the lines it shares with its
// neighbours.
struct Piece {
    Piece() noexcept = default;
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;
    ~Piece() { SM_free(text); }

    std::uint64_t offset = 0;  // in the file
    std::size_t size = 0;      // bytes to read there
    char* text = nullptr;      // until the chunk takes it
    std::size_t got = 0;       // bytes read: all of them, unless the file ended or failed
    int error = 0;             // a failed read; the bytes before it are still lines
    bool has_lf = false;
    std::size_t lines_at = 0;  // where its own lines start
    ReadFacts facts;           // of its own lines, when they were walked
    bool facts_lost = false;
    std::string head;  // up to and with the first LF (a piece in the middle of a line: all of it)
    std::string tail;  // after the last LF
    ChunkedLines lines;
};

// Reads the piece's bytes, ends them early at the end of the file, and finds its lines; their
// facts, when asked for, are counted while the bytes are still in cache.
void ReadPiece(int fd, Piece& piece, const FactsWalking* walking) {
    while (piece.got < piece.size) {
        const ssize_t n = ::pread(fd, piece.text + piece.got, piece.size - piece.got,
                                  static_cast<off_t>(piece.offset + piece.got));
        if (n > 0) {
            piece.got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            piece.error = errno;
            break;
        }
    }
    const char* text = piece.text;
    const void* first_lf = std::memchr(text, '\n', piece.got);
    if (first_lf == nullptr) {
        piece.head.assign(text, piece.got);
        return;
    }
    piece.has_lf = true;
    const std::size_t begin =
        static_cast<std::size_t>(static_cast<const char*>(first_lf) - text) + 1;
    const std::size_t end = static_cast<std::size_t>(
                                static_cast<const char*>(::memrchr(text, '\n', piece.got)) - text) +
                            1;
    piece.head.assign(text, begin);
    piece.tail.assign(text + end, piece.got - end);
    piece.lines_at = begin;
    if (walking != nullptr && end > begin) {
        // One walk finds the facts and the lines.
        WalkedStarts found;
        found.block = text;
        try {
            piece.facts = WalkLineFactsAndStarts(std::string_view(text + begin, end - begin),
                                                 *walking, found);
        } catch (...) {
            piece.facts_lost = true;  // out of memory, say: the reading goes on without facts
        }
        if (!piece.facts_lost) {
            piece.lines = ChunkOfFoundLines(std::exchange(piece.text, nullptr),
                                            std::move(found.starts), found.first_special);
            return;
        }
    }
    piece.lines = ChunkOfLines(std::exchange(piece.text, nullptr), begin, end);
}

// A chunk of whole lines copied from `text`.
ChunkedLines ChunkOfCopy(std::string_view text) {
    char* copy = static_cast<char*>(SM_alloc(text.empty() ? 1 : text.size()));
    text.copy(copy, text.size());
    return ChunkOfLines(copy, 0, text.size());
}

}  // namespace

int LineReader::ReadPieces(LineChunkConsumer& consumer, std::size_t piece_bytes,
                           std::uint64_t file_size, std::size_t& index) {
    // The whole lines already in the buffer go first; the line they leave unfinished is
    // finished by the pieces.
    const std::string_view buffered(m_buffer.get() + m_begin, m_end - m_begin);
    const std::size_t whole = buffered.rfind('\n') + 1;  // 0 when there is no LF
    if (whole != 0) {
        Gather(m_buffer_offset + m_begin, buffered.substr(0, whole));
        HandOut(consumer, index, ChunkOfCopy(buffered.substr(0, whole)), kNoTextOffset,
                m_buffer_offset + m_begin);
    }
    std::string line(buffered.substr(whole));  // the line the pieces so far leave unfinished
    m_begin = m_scanned = m_end = 0;

    const std::uint64_t start = m_raw_read;
    const std::uint64_t rest = file_size - start;
    // Enough pieces that every thread has several, of a size that costs nothing per read.
    if (piece_bytes == 0) {
        const std::uint64_t share = rest / (4 * System::Parallel::Threads());
        piece_bytes = static_cast<std::size_t>(
            std::clamp<std::uint64_t>(share, kSmallestPieceBytes, kDefaultPieceBytes));
    }
    const std::size_t count = static_cast<std::size_t>((rest + piece_bytes - 1) / piece_bytes);
    std::vector<Piece> pieces(count);
    // The blocks are taken here, on the caller's thread, so that they come from the memory the
    // next node reuses; their pages are first touched by the threads that read into them.
    for (std::size_t k = 0; k < count; ++k) {
        Piece& piece = pieces[k];
        piece.offset = start + static_cast<std::uint64_t>(k) * piece_bytes;
        piece.size = static_cast<std::size_t>(
            std::min<std::uint64_t>(piece_bytes, file_size - piece.offset));
        piece.text = static_cast<char*>(SM_alloc(piece.size));
    }
    std::optional<FactsWalking> walking;
    if (m_gathering && !m_facts_lost) walking = m_gathering->Walking();
    System::Parallel::For(count, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            ReadPiece(m_fd, pieces[k], walking ? &*walking : nullptr);
        }
    });

    // In the file's order: the line each piece finishes, then the piece's own lines. What was
    // read before a failed read is handed out as reading line by line would have.
    std::uint64_t read_to = start;
    std::uint64_t line_offset = start - line.size();  // where `line` starts in the file
    for (Piece& piece : pieces) {
        line += piece.head;
        if (piece.has_lf) {
            Gather(line_offset, line);
            HandOut(consumer, index, ChunkOfCopy(line), kNoTextOffset, line_offset);
            if (walking && !m_facts_lost) {
                try {
                    if (piece.facts_lost) throw std::bad_alloc();
                    m_gathering->Add(std::move(piece.facts), piece.offset + piece.lines_at);
                } catch (...) {
                    m_facts_lost = true;
                }
            }
            HandOut(consumer, index, std::move(piece.lines), kNoTextOffset,
                    piece.offset + piece.lines_at);
            line = std::move(piece.tail);
            line_offset = piece.offset + piece.got - line.size();
        }
        read_to = piece.offset + piece.got;
        if (piece.error != 0) {
            m_error = piece.error;
            return Failed();
        }
        // A file that ended early (it shrank while being read) ends at this piece.
        if (piece.got < piece.size) break;
    }
    // The unfinished line waits in the buffer for the rest of the file, which is read as a
    // stream from here: whatever was added after its size was taken is read too.
    MakeRoom(line.size());
    line.copy(m_buffer.get(), line.size());
    m_end = line.size();
    m_buffer_offset = read_to - line.size();
    m_raw_read = read_to;
    if (::lseek(m_fd, static_cast<off_t>(read_to), SEEK_SET) < 0) {
        m_error = errno;
        return Failed();
    }
    return 0;
}

void LineReader::Advance(std::size_t to) noexcept {
    if (m_encoding == Encoding::Utf16) {
        m_utf16_begin_offset +=
            Utf16Bytes(std::string_view(m_buffer.get() + m_begin, to - m_begin));
    }
    m_begin = m_scanned = to;
}

std::uint64_t LineReader::BeginFileOffset() const noexcept {
    return m_encoding == Encoding::Utf16 ? m_utf16_begin_offset : m_buffer_offset + m_begin;
}

void LineReader::HandOut(LineChunkConsumer& consumer, std::size_t& index, ChunkedLines made,
                         std::uint64_t text_offset, std::uint64_t file_offset) {
    const LineStarts& starts = made.chunk.Starts();
    // The first line with a replacement the UTF-16 decoder made, if it is in this chunk.
    std::size_t replaced = ChunkedLines::kNone;
    if (text_offset != kNoTextOffset && m_first_replacement >= text_offset + starts.front() &&
        m_first_replacement < text_offset + starts.back()) {
        const auto offset = static_cast<std::uint32_t>(m_first_replacement - text_offset);
        replaced = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                            starts.begin() - 1);
    }
    if (made.first_invalid != ChunkedLines::kNone && made.first_invalid <= replaced) {
        LogUnreadable(m_line_number + made.first_invalid + 1, Misread::NotUtf8);
    } else if (replaced != ChunkedLines::kNone) {
        LogUnreadable(m_line_number + replaced + 1, Misread::NotUtf16);
    }
    const std::size_t count = made.chunk.Count();
    made.chunk.SetFilePlace(m_line_number + 1, file_offset);
    if (m_encoding == Encoding::Utf16) SetUtf16FileStarts(made.chunk);
    m_line_number += count;
    if (count != 0) consumer.Take(index++, made.chunk);
}

}  // namespace Zavrel::Files
