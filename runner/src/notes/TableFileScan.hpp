#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zavrel::Runner {

/// The numbers of one column of a table file, as the row selection reads them.
struct ColumnNumbers {
    bool read = false;
    std::uint64_t rows = 0;   // of the file, after the header
    std::uint64_t cells = 0;  // rows that have a cell in the column
    /// The first cell that is not a number, with its row.
    std::optional<std::uint64_t> text_row;
    std::string text;
};

/// A row of a table file and a number about it (its cells, or a line of the file).
struct RowAndCount {
    std::uint64_t row;  // counted from 1 after the header, as the nodes count rows
    std::size_t count;
};

/// A field that opens with a quote and was split at the separator.
struct SplitQuote {
    std::uint64_t row;
    std::string field;  // as the quotes meant it (shortened when long)
    std::size_t count;  // the cells it became
};

/// What a table file holds, read the way the table reader reads it (lines as the host gives
/// them, fields between separators, no quoting, the trailing-field rule), without making a
/// table: a notes pass over a large file costs a fraction of reading it.
struct TableFileScan {
    static constexpr std::size_t kExamples = 5;

    bool read = false;       // the file could be opened and read to its end
    std::uint64_t rows = 0;  // lines after the header
    std::size_t header_cells = 0;
    std::uint64_t ragged_rows = 0;         // rows whose cell count is not the header's
    std::vector<RowAndCount> ragged;       // the first of them, with their cell counts
    std::uint64_t split_quote_rows = 0;    // rows with a field that opens with a quote and
    std::vector<SplitQuote> split_quotes;  // was split at the separator: the first of them
    /// Whether the other separator character (a tab in a comma-separated file, a comma in a
    /// tab-separated one) stands anywhere in the file.
    bool other_separator = false;
    std::uint64_t latin1_lines = 0;     // lines that are not UTF-8 (read as ISO-8859-1)
    std::vector<std::uint64_t> latin1;  // their line numbers (the header is line 1), the first
    /// The column read in the same pass (the first of the names asked for that the header has,
    /// found as Apply Filter finds a column), by position, and its numbers.
    std::optional<std::size_t> column;
    ColumnNumbers column_numbers;
};

/// Scans a regular table file, in up to `threads` parts read side by side on the host's
/// threads (System::Parallel). `separator` is ',' or '\t'; lines are checked for UTF-8 when
/// `check_utf8` is set. The numbers of one of the `columns` (names) are read in the same pass.
TableFileScan ScanTableFile(const std::string& path, char separator, bool check_utf8,
                            unsigned threads, const std::vector<std::string>& columns = {});

/// The scan of a table file made from the lines its reader hands out, while it reads them: the
/// header is read here (one small read), the body's lines are scanned in parts as they come, on
/// the reader's threads, and joined in the file's order. The same as ScanTableFile's, without
/// reading the file again.
class TableBodyScan {
public:
    /// Reads the header of a regular UTF-8 table file (with or without a byte order mark); null
    /// for any other file, or one that cannot be read.
    static std::unique_ptr<TableBodyScan> Start(const std::string& path, char separator,
                                                bool check_utf8,
                                                const std::vector<std::string>& columns = {});
    TableBodyScan(const TableBodyScan&) = delete;
    TableBodyScan& operator=(const TableBodyScan&) = delete;
    ~TableBodyScan();

    /// Where the body starts in the file.
    std::uint64_t BodyOffset() const noexcept { return m_body; }
    /// Scans whole lines of the body that start at `offset` of the file. Parts may come in any
    /// order, on several threads at once.
    void Part(std::uint64_t offset, std::string_view bytes) noexcept;
    /// The scan, when the parts seen are the body's lines to the end of a file of `file_size`
    /// bytes, each once; else nothing (the file changed, or a part could not be scanned).
    std::optional<TableFileScan> Finish(std::uint64_t file_size);

private:
    struct Seen;
    TableBodyScan();

    char m_separator = ',';
    bool m_check_utf8 = false;
    TableFileScan m_header;  // of the header line alone
    std::uint64_t m_body = 0;
    std::optional<std::size_t> m_column;
    std::mutex m_mutex;
    std::vector<Seen> m_seen;  // by m_mutex
    std::atomic<bool> m_failed{false};
};

/// Reads column `column` (counted from 0) of a table file, in up to `threads` parts as
/// ScanTableFile does, and finds its first cell that is not a number.
ColumnNumbers ScanColumnNumbers(const std::string& path, char separator, std::size_t column,
                                unsigned threads);

}  // namespace Zavrel::Runner
