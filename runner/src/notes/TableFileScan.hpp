#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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

/// Scans a regular table file, in parts read by up to `threads` threads. `separator` is ',' or
/// '\t'; lines are checked for UTF-8 when `check_utf8` is set. The numbers of one of the
/// `columns` (names) are read in the same pass.
TableFileScan ScanTableFile(const std::string& path, char separator, bool check_utf8,
                            unsigned threads, const std::vector<std::string>& columns = {});

/// Reads column `column` (counted from 0) of a table file and finds its first cell that is
/// not a number.
ColumnNumbers ScanColumnNumbers(const std::string& path, char separator, std::size_t column,
                                unsigned threads);

}  // namespace Zavrel::Runner
