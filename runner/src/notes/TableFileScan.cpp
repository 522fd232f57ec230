#include "notes/TableFileScan.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <zavrel/files/Files.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/text/UString.hpp>
#include <zavrel/text/Utf8Validation.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "notes/NumberText.hpp"
#include "notes/TableFacts.hpp"

namespace Zavrel::Runner {
namespace {

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
// Small enough that a block read stays in the processor's cache while it is walked.
constexpr std::size_t kReadSize = std::size_t{256} << 10;

// Set bits of a mask: one instruction where the walk is built for it (see WalkLines).
inline std::size_t BitCount(unsigned mask) {
    return static_cast<std::size_t>(__builtin_popcount(mask));
}

// Which of up to 32 bytes are line feeds, separators, or special: a quote, the other
// separator, or a byte that is not ASCII (lines with those get a closer look). One bit per byte.
struct Masks {
    unsigned line_feed = 0;
    unsigned separator = 0;
    unsigned special = 0;
};

Masks ScalarMasks(const char* p, std::size_t n, char separator, char other) {
    Masks m;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned bit = 1u << i;
        const char c = p[i];
        if (c == '\n') m.line_feed |= bit;
        if (c == separator) m.separator |= bit;
        if (c == '"' || c == other || static_cast<unsigned char>(c) >= 0x80) m.special |= bit;
    }
    return m;
}

// A walk takes 32 bytes at a time: a line of a table file is some tens of bytes, so most
// blocks hold one line end or none, and a block costs little beside its line.
constexpr std::size_t kBlock = 32;

// The bytes a walk looks for, ready for comparing sixteen at a time.
struct Needles {
    Needles(char separator, char other) : separator(separator), other(other) {
#if defined(__SSE2__)
        v_line_feed = _mm_set1_epi8('\n');
        v_separator = _mm_set1_epi8(separator);
        v_quote = _mm_set1_epi8('"');
        v_other = _mm_set1_epi8(other);
#endif
    }
    char separator;
    char other;
#if defined(__SSE2__)
    __m128i v_line_feed, v_separator, v_quote, v_other;
#endif
};

// The masks of 16 bytes, in the low bits.
[[gnu::always_inline]] inline Masks HalfBlockMasks(const char* p, const Needles& n) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i special =
        _mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, n.v_quote), _mm_cmpeq_epi8(v, n.v_other)));
    return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, n.v_line_feed))),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, n.v_separator))),
            static_cast<unsigned>(_mm_movemask_epi8(special))};
#else
    return ScalarMasks(p, 16, n.separator, n.other);
#endif
}

[[gnu::always_inline]] inline Masks BlockMasks(const char* p, const Needles& n) {
    const Masks low = HalfBlockMasks(p, n);
    const Masks high = HalfBlockMasks(p + 16, n);
    return {low.line_feed | high.line_feed << 16, low.separator | high.separator << 16,
            low.special | high.special << 16};
}

// One line of a table file, as the walk found it.
struct Line {
    const char* begin;
    const char* end;  // before the line feed, and a CR right before it
    std::size_t separators;
    bool special;             // holds a quote, the other separator or a byte that is not ASCII
    const char* field_begin;  // of the column looked for; null when the line has no such field
    const char* field_end;
};

// Walks the lines of [data, data + size), which ends after a line feed or, for the last line
// of a file, wherever the file ends, a block at a time. With `kColumn`, it also finds the
// bounds of field `column`. `sink(line)` sees every line.
template <bool kColumn, class Sink>
[[gnu::always_inline]] inline void WalkLinesIn(const char* data, std::size_t size, bool last,
                                               char separator, std::size_t column, Sink& sink) {
    const Needles needles(separator, separator == ',' ? '\t' : ',');
    const char* line = data;
    std::size_t separators = 0;
    bool special = false;
    const char* field_begin = column == 0 ? data : nullptr;
    const char* field_end = nullptr;

    auto count = [&](const char* base, unsigned bits) __attribute__((always_inline)) {
        if constexpr (kColumn) {
            if (field_end == nullptr && bits != 0 && separators + BitCount(bits) >= column) {
                std::size_t seen = separators;
                for (unsigned t = bits; t != 0; t &= t - 1) {
                    ++seen;
                    const char* at = base + __builtin_ctz(t);
                    if (seen == column) {
                        field_begin = at + 1;
                    } else if (seen == column + 1) {
                        field_end = at;
                        break;
                    }
                }
            }
        }
        separators += BitCount(bits);
    };
    auto end_line = [&](const char* at, bool line_feed) __attribute__((always_inline)) {
        const char* end = at;
        if (line_feed && end > line && end[-1] == '\r') --end;
        if constexpr (kColumn) {
            if (field_begin != nullptr && (field_end == nullptr || field_end > end))
                field_end = end;
        }
        sink(Line{line, end, separators, special, field_begin, field_end});
        line = at + 1;
        separators = 0;
        special = false;
        if constexpr (kColumn) {
            field_begin = column == 0 ? line : nullptr;
            field_end = nullptr;
        }
    };
    auto consume = [&](const char* base, Masks m) __attribute__((always_inline)) {
        if (m.line_feed == 0) {
            count(base, m.separator);
            special = special || m.special != 0;
            return;
        }
        do {
            const unsigned next = m.line_feed & (0u - m.line_feed);  // the lowest line feed
            const unsigned before = next - 1;
            count(base, m.separator & before);
            special = special || (m.special & before) != 0;
            end_line(base + __builtin_ctz(next), true);
            const unsigned after = ~(next | before);
            m.separator &= after;
            m.special &= after;
            m.line_feed &= m.line_feed - 1;
        } while (m.line_feed != 0);
        count(base, m.separator);
        special = m.special != 0;
    };

    std::size_t i = 0;
    for (; i + kBlock <= size; i += kBlock) consume(data + i, BlockMasks(data + i, needles));
    if (i < size) consume(data + i, ScalarMasks(data + i, size - i, separator, needles.other));
    if (last && line < data + size) end_line(data + size, false);
}

#if defined(__x86_64__) || defined(__i386__)
// The same walk, its bit counts one instruction each: nearly every processor of this family
// has it, though the one the build is for need not.
template <bool kColumn, class Sink>
[[gnu::target("popcnt")]] void WalkLinesCounting(const char* data, std::size_t size, bool last,
                                                 char separator, std::size_t column, Sink& sink) {
    WalkLinesIn<kColumn>(data, size, last, separator, column, sink);
}
#endif

template <bool kColumn, class Sink>
void WalkLines(const char* data, std::size_t size, bool last, char separator, std::size_t column,
               Sink& sink) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool counts = __builtin_cpu_supports("popcnt");
    if (counts) {
        WalkLinesCounting<kColumn>(data, size, last, separator, column, sink);
        return;
    }
#endif
    WalkLinesIn<kColumn>(data, size, last, separator, column, sink);
}

// Reads one part of a file with pread, in blocks, and hands out runs of whole lines: the lines
// that start in [from, to). The first part starts at a line; the others skip the line they
// start in, which belongs to the part before, and every part reads on past `to` to the end of
// its last line.
class LineRange {
public:
    LineRange(int fd, std::uint64_t from, std::uint64_t to, bool at_line_start)
        : m_fd(fd),
          m_read_at(at_line_start ? from : from - 1),
          m_buffer_at(m_read_at),
          m_to(to),
          m_skip(!at_line_start) {}

    bool Failed() const noexcept { return m_failed; }

    /// The next run of whole lines (the last one of the file may lack its line feed when
    /// `last` is set); false when the part is done or on a read error.
    bool Next(const char*& data, std::size_t& size, bool& last) {
        while (!m_done) {
            if (m_skip) {
                const void* feed = FindFeed(m_begin, m_end);
                if (feed != nullptr) {
                    m_begin = Offset(feed) + 1;
                    m_skip = false;
                    // A line that runs over the whole part leaves it no line of its own.
                    if (m_buffer_at + m_begin >= m_to) m_done = true;
                } else {
                    m_begin = m_end;
                    if (m_at_end) break;
                    if (!Fill()) return false;
                }
                continue;
            }
            // The line feed at or after `to` - 1 ends the part's last line.
            const std::uint64_t stop_at = m_to - 1;
            if (stop_at < m_buffer_at + m_end) {
                const std::size_t from = std::max<std::size_t>(
                    m_begin, stop_at > m_buffer_at ? stop_at - m_buffer_at : 0);
                if (const void* feed = FindFeed(from, m_end)) {
                    return Hand(Offset(feed) + 1, RunEnds::Part, data, size, last);
                }
            }
            if (m_at_end) return m_end > m_begin && Hand(m_end, RunEnds::File, data, size, last);
            if (m_end - m_begin >= kReadSize / 2) {
                if (const void* feed = ::memrchr(At(m_begin), '\n', m_end - m_begin)) {
                    return Hand(Offset(feed) + 1, RunEnds::Nothing, data, size, last);
                }
            }
            if (!Fill()) return false;
        }
        return false;
    }

private:
    const char* At(std::size_t i) const noexcept { return m_buffer.get() + i; }
    // The first line feed in [from, to) of the buffer, or null (also before anything was read).
    const void* FindFeed(std::size_t from, std::size_t to) const noexcept {
        return from < to ? std::memchr(At(from), '\n', to - from) : nullptr;
    }
    std::size_t Offset(const void* p) const noexcept {
        return static_cast<std::size_t>(static_cast<const char*>(p) - m_buffer.get());
    }

    // What a run of lines handed out ends: nothing (more of the part follows), the part, or
    // the file, whose last line may lack its line feed.
    enum class RunEnds { Nothing, Part, File };

    // Hands out the lines held up to `end`.
    bool Hand(std::size_t end, RunEnds ends, const char*& data, std::size_t& size, bool& last) {
        data = At(m_begin);
        size = end - m_begin;
        last = ends == RunEnds::File;
        m_begin = end;
        m_done = ends != RunEnds::Nothing;
        return true;
    }

    // Reads more after what is held, moving it to the start of the buffer first.
    bool Fill() {
        if (!m_buffer) {
            m_capacity = kReadSize;
            m_buffer.reset(new char[m_capacity]);
        }
        if (m_begin > 0) {
            std::memmove(m_buffer.get(), At(m_begin), m_end - m_begin);
            m_buffer_at += m_begin;
            m_end -= m_begin;
            m_begin = 0;
        }
        if (m_capacity - m_end < kReadSize / 2) {
            // A line longer than the buffer: make room for more of it.
            std::unique_ptr<char[]> bigger(new char[m_capacity * 2]);
            std::memcpy(bigger.get(), m_buffer.get(), m_end);
            m_buffer = std::move(bigger);
            m_capacity *= 2;
        }
        for (;;) {
            const ssize_t got = ::pread(m_fd, m_buffer.get() + m_end, m_capacity - m_end,
                                        static_cast<off_t>(m_read_at));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                m_failed = m_done = true;
                return false;
            }
            if (got == 0) m_at_end = true;
            m_end += static_cast<std::size_t>(got);
            m_read_at += static_cast<std::uint64_t>(got);
            return true;
        }
    }

    int m_fd;
    std::uint64_t m_read_at;    // file offset of the next read
    std::uint64_t m_buffer_at;  // file offset of the buffer's first byte
    std::uint64_t m_to;
    bool m_skip;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_at_end = false;
    bool m_done = false;
    bool m_failed = false;
};

class File {
public:
    // Not blocking: a FIFO whose writer is gone would wait for ever.
    explicit File(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~File() {
        if (m_fd >= 0) ::close(m_fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int Descriptor() const noexcept { return m_fd; }

private:
    int m_fd;
};

// The layout of a table file: where its header line and its body start, and whether it is
// UTF-16, which only the host's line reader decodes.
struct Layout {
    bool utf16 = false;
    std::uint64_t size = 0;
    bool regular = false;
    std::uint64_t header = 0;  // after a byte order mark
};

std::optional<Layout> LayoutOf(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
    Layout layout;
    layout.regular = S_ISREG(info.st_mode);
    layout.size = static_cast<std::uint64_t>(info.st_size);
    unsigned char b[4] = {};
    const ssize_t got = ::pread(fd, b, sizeof b, 0);
    if (got < 0) return std::nullopt;
    const auto n = static_cast<std::size_t>(got);
    if (n >= 2 &&
        ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) ||
         (b[0] != 0 && b[0] < 0x80 && b[1] == 0) || (b[0] == 0 && b[1] != 0 && b[1] < 0x80))) {
        layout.utf16 = true;
    } else if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        layout.header = 3;
    }
    return layout;
}

// Walks the lines that start in [from, to) of a UTF-8 file.
template <bool kColumn, class Sink>
bool WalkRange(int fd, std::uint64_t from, std::uint64_t to, bool at_line_start, char separator,
               std::size_t column, Sink& sink) {
    LineRange range(fd, from, to, at_line_start);
    const char* data = nullptr;
    std::size_t size = 0;
    bool last = false;
    while (range.Next(data, size, last)) {
        WalkLines<kColumn>(data, size, last, separator, column, sink);
    }
    return !range.Failed();
}

// Feeds every line of a UTF-16 file to `sink`, through the host's line reader.
template <bool kColumn, class Sink>
bool WalkUtf16(const std::string& path, char separator, std::size_t column, Sink& sink) {
    int handle = -1;
    const int type = separator == ',' ? CFI_FILE_TYPE_CSV : CFI_FILE_TYPE_TSV;
    if (CFI_open_file(path.c_str(), CFI_ACCESS_READ, type, CFI_MODE_TEXT, &handle) != 0) {
        return false;
    }
    UString text;
    int status = 0;
    while ((status = CFI_read_line(handle, text)) == 0) {
        // The host took the line end off; a CR left at the end stays part of the line.
        const char* p = text.utf8_str();
        if (text.empty()) {
            sink(Line{p, p, 0, false, column == 0 ? p : nullptr, column == 0 ? p : nullptr});
        } else {
            WalkLines<kColumn>(p, text.utf8_size(), true, separator, column, sink);
        }
    }
    CFI_close_file(&handle, 0);
    return status == -1;
}

// Where the header line of a UTF-8 file ends (after its line feed), or the file's size.
std::optional<std::uint64_t> HeaderEnd(int fd, const Layout& layout) {
    char block[4096];
    for (std::uint64_t at = layout.header;;) {
        const ssize_t got = ::pread(fd, block, sizeof block, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return at;
        if (const void* feed = std::memchr(block, '\n', static_cast<std::size_t>(got))) {
            return at + static_cast<std::uint64_t>(static_cast<const char*>(feed) - block) + 1;
        }
        at += static_cast<std::uint64_t>(got);
    }
}

// Parts of [begin, end) for `threads` threads; small files are one part.
std::vector<std::uint64_t> PartBounds(std::uint64_t begin, std::uint64_t end, unsigned threads) {
    constexpr std::uint64_t kPartSize = std::uint64_t{4} << 20;
    const std::uint64_t bytes = end > begin ? end - begin : 0;
    const std::uint64_t parts =
        std::max<std::uint64_t>(1, std::min<std::uint64_t>(threads, bytes / kPartSize));
    std::vector<std::uint64_t> bounds;
    for (std::uint64_t k = 0; k <= parts; ++k) bounds.push_back(begin + bytes * k / parts);
    return bounds;
}

// The cells of a line by the reader's rules: the fields between separators, less a last field
// that is empty or exactly one blank. An empty line has none.
inline std::size_t CellCount(const Line& line, char separator) {
    const std::size_t length = static_cast<std::size_t>(line.end - line.begin);
    if (length == 0) return 0;
    const char last = line.end[-1];
    const bool blank_last = last == ' ' && (length == 1 || line.end[-2] == separator);
    return line.separators + 1 - ((last == separator || blank_last) ? 1 : 0);
}

constexpr std::size_t kExampleLength = 60;

std::string Shortened(std::string_view text) {
    if (text.size() <= kExampleLength) return std::string(text);
    std::size_t cut = kExampleLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

// The fields of a line that open with a quote and do not close it: the field was split at a
// separator inside the quotes (or the quotes hold a line break). Gives the text as the quotes
// meant it and the number of cells it became.
void FindSplitQuotes(std::string_view text, char separator, std::uint64_t row,
                     TableFileScan& scan) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        fields.push_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    auto quotes = [](std::string_view field) {
        return static_cast<std::size_t>(std::count(field.begin(), field.end(), '"'));
    };
    bool found = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        if (field.empty() || field.front() != '"') continue;
        std::size_t open = quotes(field);
        if (open % 2 == 0 && field.size() >= 2 && field.back() == '"') continue;  // closed
        std::size_t j = i;
        while (open % 2 == 1 && j + 1 < fields.size()) open += quotes(fields[++j]);
        if (!found && scan.split_quotes.size() < TableFileScan::kExamples) {
            const std::size_t begin = static_cast<std::size_t>(fields[i].data() - text.data());
            const std::size_t end =
                static_cast<std::size_t>(fields[j].data() - text.data()) + fields[j].size();
            scan.split_quotes.push_back(
                SplitQuote{row, Shortened(text.substr(begin, end - begin)), j - i + 1});
        }
        found = true;
        i = j;
    }
    if (found) ++scan.split_quote_rows;
}

// Takes the scan of one part of a file's body after the scans of the parts before it.
void Append(TableFileScan& scan, const TableFileScan& part) {
    const std::uint64_t before = scan.rows;
    for (RowAndCount row : part.ragged) {
        if (scan.ragged.size() == TableFileScan::kExamples) break;
        row.row += before;
        scan.ragged.push_back(row);
    }
    for (SplitQuote split : part.split_quotes) {
        if (scan.split_quotes.size() == TableFileScan::kExamples) break;
        split.row += before;
        scan.split_quotes.push_back(std::move(split));
    }
    for (const std::uint64_t line : part.latin1) {
        if (scan.latin1.size() == TableFileScan::kExamples) break;
        scan.latin1.push_back(line + before);
    }
    scan.rows += part.rows;
    scan.ragged_rows += part.ragged_rows;
    scan.split_quote_rows += part.split_quote_rows;
    scan.latin1_lines += part.latin1_lines;
    scan.other_separator = scan.other_separator || part.other_separator;
}

// Looks at the lines of a file: the header first, then the rows, counted from 1.
class LineChecks {
public:
    LineChecks(char separator, bool check_utf8, TableFileScan& scan)
        : m_separator(separator),
          m_other(separator == ',' ? '\t' : ','),
          m_check_utf8(check_utf8),
          m_scan(scan) {}

    void StartBody(std::size_t header_cells) {
        m_header_cells = header_cells;
        m_in_body = true;
    }

    [[gnu::always_inline]] inline void operator()(const Line& line) {
        if (m_in_body && !line.special && line.separators + 1 == m_header_cells &&
            line.end != line.begin && line.end[-1] != m_separator && line.end[-1] != ' ') {
            ++m_scan.rows;  // the common row: as many cells as the header, nothing to look at
            return;
        }
        Look(line);
    }

private:
    void Look(const Line& line) {
        const std::string_view text(line.begin, static_cast<std::size_t>(line.end - line.begin));
        const std::size_t cells = CellCount(line, m_separator);
        const std::uint64_t row = m_in_body ? ++m_scan.rows : 0;
        if (line.special) {
            if (text.find(m_other) != std::string_view::npos) m_scan.other_separator = true;
            if (m_check_utf8 && !IsUtf8(text)) {
                // Line numbers are counted as the file counts them: the header is line 1.
                if (m_scan.latin1.size() < TableFileScan::kExamples)
                    m_scan.latin1.push_back(row + 1);
                ++m_scan.latin1_lines;
            }
        }
        if (!m_in_body) {
            m_scan.header_cells = cells;
            StartBody(cells);
            return;
        }
        if (cells != m_header_cells) {
            if (m_scan.ragged.size() < TableFileScan::kExamples)
                m_scan.ragged.push_back({row, cells});
            ++m_scan.ragged_rows;
        }
        if (line.special && text.find('"') != std::string_view::npos) {
            FindSplitQuotes(text, m_separator, row, m_scan);
        }
    }

    static bool IsUtf8(std::string_view text) {
        return Text::FindInvalidUtf8(text) == std::string_view::npos;
    }

    char m_separator;
    char m_other;
    bool m_check_utf8;
    TableFileScan& m_scan;
    std::size_t m_header_cells = 0;
    bool m_in_body = false;
};

// Reads the rows of a file in parts, side by side, and joins what they found in order.
// `make` gives the checks of a part given the place of its result.
template <bool kColumn, class Result, class Make>
bool ReadBody(int fd, std::uint64_t begin, std::uint64_t end, unsigned threads, char separator,
              std::size_t column, std::vector<Result>& results, Make&& make) {
    const std::vector<std::uint64_t> bounds = PartBounds(begin, end, threads);
    const std::size_t parts = bounds.size() - 1;
    results.resize(parts);
    std::vector<char> read(parts, 0);
    // On the host's threads and this one, each part a range of its own.
    System::Parallel::For(parts, 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            try {
                auto checks = make(results[k]);
                read[k] = WalkRange<kColumn>(fd, bounds[k], bounds[k + 1], k == 0, separator,
                                             column, checks);
            } catch (const std::exception&) {
                read[k] = 0;  // out of memory, say: no note is better than a wrong one
            }
        }
    });
    return std::all_of(read.begin(), read.end(), [](char ok) { return ok != 0; });
}

// The cells of one column, and the first that is not a number.
class ColumnChecks {
public:
    ColumnChecks(std::size_t column, ColumnNumbers& numbers, std::uint64_t& rows)
        : m_column(column), m_numbers(numbers), m_rows(rows) {}

    [[gnu::always_inline]] inline void operator()(const Line& line) {
        ++m_rows;
        if (line.field_begin == nullptr) return;
        // A last field that is empty or one blank is not a cell (the trailing-field rule).
        if (m_column == line.separators &&
            (line.field_end == line.field_begin ||
             (line.field_end - line.field_begin == 1 && *line.field_begin == ' '))) {
            return;
        }
        ++m_numbers.cells;
        if (m_numbers.text_row) return;
        const std::string_view cell(line.field_begin,
                                    static_cast<std::size_t>(line.field_end - line.field_begin));
        // Most cells of a compared column start with a digit: a number, without a call.
        const bool digit = !cell.empty() && cell.front() >= '0' && cell.front() <= '9';
        if (!digit && !CellReadsAsNumber(cell)) {
            m_numbers.text_row = m_rows;
            m_numbers.text = Shortened(cell);
        }
    }

private:
    std::size_t m_column;
    ColumnNumbers& m_numbers;
    std::uint64_t& m_rows;
};

struct ColumnPart {
    ColumnNumbers numbers;
    std::uint64_t rows = 0;
};

// The parts' numbers of one column, in the file's order.
ColumnNumbers JoinColumn(const std::vector<ColumnPart>& parts) {
    ColumnNumbers numbers;
    std::uint64_t before = 0;
    for (const ColumnPart& part : parts) {
        numbers.cells += part.numbers.cells;
        if (!numbers.text_row && part.numbers.text_row) {
            numbers.text_row = *part.numbers.text_row + before;
            numbers.text = part.numbers.text;
        }
        before += part.rows;
    }
    numbers.rows = before;
    return numbers;
}

// The header's names, as the reader splits them (for finding a column by its name).
std::vector<std::string> HeaderNames(int fd, std::uint64_t begin, std::uint64_t end,
                                     char separator) {
    std::string line(static_cast<std::size_t>(end - begin), '\0');
    const ssize_t got = ::pread(fd, line.data(), line.size(), static_cast<off_t>(begin));
    line.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> names;
    if (line.empty()) return names;
    for (std::size_t from = 0;;) {
        const std::size_t at = line.find(separator, from);
        names.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    if (names.back().empty() || names.back() == " ") names.pop_back();
    return names;
}

// A row part's checks of the lines and of one column at once.
struct LinesAndColumn {
    TableFileScan scan;
    ColumnPart column;
};

// The checks of one part of a file's body: its lines, and the column looked at (when the walk
// finds no field, the column's checks only count the rows).
struct PartCheck {
    LineChecks lines;
    ColumnChecks cells;
    [[gnu::always_inline]] inline void operator()(const Line& line) {
        lines(line);
        cells(line);
    }
};

PartCheck PartChecks(char separator, bool check_utf8, std::size_t header_cells, std::size_t column,
                     LinesAndColumn& part) {
    LineChecks lines(separator, check_utf8, part.scan);
    lines.StartBody(header_cells);
    return PartCheck{lines, ColumnChecks(column, part.column.numbers, part.column.rows)};
}

// Takes the parts of a file's body, in the file's order, after its header.
void Join(TableFileScan& scan, std::vector<LinesAndColumn>& parts,
          std::optional<std::size_t> column) {
    std::vector<ColumnPart> column_parts;
    column_parts.reserve(parts.size());
    for (LinesAndColumn& part : parts) {
        Append(scan, part.scan);
        column_parts.push_back(std::move(part.column));
    }
    if (!column) return;
    scan.column = column;
    scan.column_numbers = JoinColumn(column_parts);
    scan.column_numbers.read = scan.read;
}

// The header line of a UTF-8 table file, with what the scan of its body needs of it.
struct Header {
    TableFileScan scan;  // of the header line alone
    std::uint64_t body = 0;
    /// The column read with the rows: the first of the names asked for that the header has.
    std::optional<std::size_t> column;
};

std::optional<Header> ReadHeader(int fd, const Layout& layout, char separator, bool check_utf8,
                                 const std::vector<std::string>& columns) {
    Header header;
    LineChecks checks(separator, check_utf8, header.scan);
    const std::optional<std::uint64_t> body = HeaderEnd(fd, layout);
    if (!body || !WalkRange<false>(fd, layout.header, *body, true, separator, kNoColumn, checks)) {
        return std::nullopt;
    }
    header.body = *body;
    if (!columns.empty()) {
        const std::vector<std::string> names = HeaderNames(fd, layout.header, *body, separator);
        for (const std::string& name : columns) {
            if ((header.column = FindColumn(names, name, ColumnLookup::IgnoringCaseTrimmed))) break;
        }
    }
    return header;
}

}  // namespace

TableFileScan ScanTableFile(const std::string& path, char separator, bool check_utf8,
                            unsigned threads, const std::vector<std::string>& columns) {
    TableFileScan scan;
    const File file(path);
    const std::optional<Layout> layout = LayoutOf(file.Descriptor());
    // A pipe was read by the node, and cannot be read again.
    if (!layout || !layout->regular) return scan;
    if (layout->utf16) {
        // One pass, the host decoding it.
        LineChecks checks(separator, check_utf8, scan);
        scan.read = WalkUtf16<false>(path, separator, kNoColumn, checks);
        return scan;
    }
    std::optional<Header> header =
        ReadHeader(file.Descriptor(), *layout, separator, check_utf8, columns);
    if (!header) return scan;
    scan = std::move(header->scan);
    const std::size_t column = header->column.value_or(kNoColumn);
    const auto make = [&](LinesAndColumn& part) {
        return PartChecks(separator, check_utf8, scan.header_cells, column, part);
    };
    std::vector<LinesAndColumn> parts;
    // The column that a filter will compare is read in the same pass.
    scan.read = header->column ? ReadBody<true>(file.Descriptor(), header->body, layout->size,
                                                threads, separator, column, parts, make)
                               : ReadBody<false>(file.Descriptor(), header->body, layout->size,
                                                 threads, separator, column, parts, make);
    Join(scan, parts, header->column);
    return scan;
}

struct TableBodyScan::Seen {
    std::uint64_t offset;
    std::size_t size;
    LinesAndColumn part;
};

TableBodyScan::TableBodyScan() = default;
TableBodyScan::~TableBodyScan() = default;

std::unique_ptr<TableBodyScan> TableBodyScan::Start(const std::string& path, char separator,
                                                    bool check_utf8,
                                                    const std::vector<std::string>& columns) {
    const File file(path);
    const std::optional<Layout> layout = LayoutOf(file.Descriptor());
    // The host hands UTF-16 out decoded, at offsets of the decoded text: read it again.
    if (!layout || !layout->regular || layout->utf16) return nullptr;
    std::optional<Header> header =
        ReadHeader(file.Descriptor(), *layout, separator, check_utf8, columns);
    if (!header) return nullptr;
    std::unique_ptr<TableBodyScan> scan(new TableBodyScan);
    scan->m_separator = separator;
    scan->m_check_utf8 = check_utf8;
    scan->m_header = std::move(header->scan);
    scan->m_body = header->body;
    scan->m_column = header->column;
    return scan;
}

void TableBodyScan::Part(std::uint64_t offset, std::string_view bytes) noexcept {
    try {
        Seen seen{offset, bytes.size(), {}};
        const std::size_t column = m_column.value_or(kNoColumn);
        auto checks =
            PartChecks(m_separator, m_check_utf8, m_header.header_cells, column, seen.part);
        if (m_column) {
            WalkLines<true>(bytes.data(), bytes.size(), true, m_separator, column, checks);
        } else {
            WalkLines<false>(bytes.data(), bytes.size(), true, m_separator, column, checks);
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(std::move(seen));
    } catch (...) {
        // Out of memory, say: the file is then read again, or no note is made.
        m_failed.store(true, std::memory_order_relaxed);
    }
}

std::optional<TableFileScan> TableBodyScan::Finish(std::uint64_t file_size) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failed.load(std::memory_order_relaxed)) return std::nullopt;
    std::sort(m_seen.begin(), m_seen.end(),
              [](const Seen& a, const Seen& b) { return a.offset < b.offset; });
    // The parts must be the body's lines, each once: a file that changed while it was read
    // can give parts that overlap, or leave a gap.
    std::uint64_t at = m_body;
    std::vector<LinesAndColumn> parts;
    parts.reserve(m_seen.size());
    for (Seen& seen : m_seen) {
        if (seen.offset != at) return std::nullopt;
        at += seen.size;
        parts.push_back(std::move(seen.part));
    }
    m_seen.clear();
    if (at != file_size) return std::nullopt;
    TableFileScan scan = m_header;
    scan.read = true;
    Join(scan, parts, m_column);
    return scan;
}

ColumnNumbers ScanColumnNumbers(const std::string& path, char separator, std::size_t column,
                                unsigned threads) {
    ColumnNumbers numbers;
    const File file(path);
    const std::optional<Layout> layout = LayoutOf(file.Descriptor());
    if (!layout || !layout->regular) return numbers;
    if (layout->utf16) {
        std::uint64_t rows = 0;
        bool header = true;
        ColumnChecks checks(column, numbers, rows);
        auto body = [&](const Line& line) {
            if (!std::exchange(header, false)) checks(line);
        };
        numbers.read = WalkUtf16<true>(path, separator, column, body);
        numbers.rows = rows;
        return numbers;
    }
    const std::optional<std::uint64_t> body = HeaderEnd(file.Descriptor(), *layout);
    if (!body) return numbers;
    std::vector<ColumnPart> parts;
    const bool read = ReadBody<true>(
        file.Descriptor(), *body, layout->size, threads, separator, column, parts,
        [&](ColumnPart& part) { return ColumnChecks(column, part.numbers, part.rows); });
    numbers = JoinColumn(parts);
    numbers.read = read;
    return numbers;
}

}  // namespace Zavrel::Runner
