#pragma once

// What a reading of a table file saw, for a caller that wants to know about the file's lines
// (how many cells each has, which were read as ISO-8859-1, ...) without reading it again: the
// host counts them while CFI_read_line and CFI_read_line_chunks read, and hands them over when
// the reading is done.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <zavrel/HostApi.hpp>

namespace Zavrel::Files {

/// What may keep a line from being read as its writer meant; a line may be several at once.
enum SuspectKind : unsigned {
    kRaggedLine = 1u << 0,     // its cells are not as many as the header's
    kSplitQuote = 1u << 1,     // a field opening with a quote was split at the separator
    kLatin1Line = 1u << 2,     // not UTF-8, read as ISO-8859-1
    kReplacedUtf16 = 1u << 3,  // a UTF-16 code unit that was not well-formed became U+FFFD
};

/// A suspect line, where it stands in the file and what it holds.
struct SuspectLine {
    /// The most bytes of a line's text kept, cut back to a UTF-8 character's start.
    static constexpr std::size_t kTextBytes = 300;

    unsigned kinds = 0;      // SuspectKind bits
    std::uint64_t line = 0;  // counted from 1: the header is line 1
    std::uint64_t byte = 0;  // where the line starts in the file
    std::size_t cells = 0;   // as the reader splits the line
    std::string text;        // the line as read (UTF-8, without its line end), cut
    /// For kSplitQuote, the first such field: its place among the line's fields (from 0), its
    /// text as the quotes meant it (cut like `text`), and the cells it became.
    std::size_t quote_field = 0;
    std::string quoted;
    std::size_t quoted_cells = 0;
};

/// The cells of a column that a reading glanced at for its watcher: the first of them that do
/// not start with an ASCII digit (a cell that does is a number to whoever reads numbers), so
/// that a watcher can tell whether the column is all numbers without a second look.
struct ColumnGlance {
    static constexpr std::size_t kFirstCells = 16;

    struct Cell {
        std::uint64_t line = 0;  // counted from 1, as SuspectLine::line
        std::string text;        // as read, cut as SuspectLine::text
    };
    std::size_t column = 0;        // from 0
    std::uint64_t cells = 0;       // rows after the header with a cell in the column
    std::uint64_t non_digits = 0;  // of those, the cells that do not start with a digit
    std::vector<Cell> first;       // the first kFirstCells of them
};

/// The facts of one reading, in the file's order.
struct ReadFacts {
    /// With ReadFactsWish::all_suspects unset, the first lines kept of each kind.
    static constexpr std::size_t kFirstSuspects = 5;

    char separator = ',';
    std::uint64_t lines = 0;  // every line handed out, the header among them
    std::size_t header_cells = 0;
    std::map<std::size_t, std::uint64_t> cells_per_line;  // cells: how many lines have so many
    std::uint64_t quote_lines = 0;                        // lines holding a quote
    std::uint64_t other_separator_lines = 0;  // a tab in a comma-separated file, or a comma in
                                              // a tab-separated one
    std::uint64_t latin1_lines = 0;
    std::uint64_t replaced_units = 0;  // UTF-16 code units read as U+FFFD
    std::uint64_t lf_lines = 0;        // lines ending in LF alone
    std::uint64_t crlf_lines = 0;
    bool last_line_unended = false;  // the file's last line has no line end
    /// Lines of each kind (SuspectKind bits): ragged lines are counted after the header only.
    std::uint64_t ragged_lines = 0;
    std::uint64_t split_quote_lines = 0;
    std::uint64_t replaced_lines = 0;
    /// Every suspect line when all were asked for, else the first kFirstSuspects of each kind.
    std::vector<SuspectLine> suspects;
    bool all_suspects = false;
    /// One for each column the watcher asked to glance at, in its order.
    std::vector<ColumnGlance> glances;
};

/// What a watcher asks of a reading.
struct ReadFactsWish {
    char separator = ',';
    bool all_suspects = false;  // keep every suspect line, not the first few of each kind
    /// Asked once the header is read, with its names as the reader splits them: the columns
    /// (from 0) to glance at (ColumnGlance); unset, none.
    std::function<std::vector<std::size_t>(const std::vector<std::string>& names)> glance;
};

/// Takes the facts of the reading of one open file: of every line CFI_read_line and
/// CFI_read_line_chunks hand out.
class ReadFactsWatch {
public:
    /// The reading is over: 0 when it reached the end of the file, else the errno value of a
    /// failed read, ECANCELED when the file was closed before its end or a consumer's exception
    /// ended CFI_read_line_chunks, or ENOMEM when the facts could not all be kept. `facts` are
    /// of the lines handed out. Called once, on the thread that read the end or closed the file.
    virtual void Ended(int status, ReadFacts facts) noexcept = 0;

protected:
    ~ReadFactsWatch() = default;
};

/// Chooses which readings are watched.
class ReadFactsWatcher {
public:
    /// Asked when a file is opened for reading, on the thread that opens it, about the open file
    /// `file` (its fstat): the watch of this reading, with `wish` filled in, or null to leave
    /// it alone.
    virtual ReadFactsWatch* Watch(const struct stat& file, ReadFactsWish& wish) noexcept = 0;

protected:
    ~ReadFactsWatcher() = default;
};

/// Sets the watcher every opening of a file for reading asks (null: none, and reading costs
/// nothing more); returns the one before. The watcher must outlast the calls that can ask it.
ZAVREL_HOST_API ReadFactsWatcher* SetReadFactsWatcher(ReadFactsWatcher* watcher) noexcept;

}  // namespace Zavrel::Files
