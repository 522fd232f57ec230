// Reading a table file for notes must count rows and cells exactly as the table reader does,
// whatever the line ends, and whether the file is read in one part or several at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <random>
#include <string>
#include <vector>
#include <zavrel/files/Files.hpp>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/system/Parallel.hpp>

#include "graph/GraphLoader.hpp"
#include "notes/FilteredColumns.hpp"
#include "notes/TableFileScan.hpp"
#include "notes/TableReadWatch.hpp"

namespace Zavrel::Runner {
namespace {

namespace fs = std::filesystem;

// The reader's rules, written out plainly: lines end at LF (a CR before it goes too), fields
// are split at every separator, a last field that is empty or one blank is dropped.
std::vector<std::vector<std::string>> ReadPlainly(std::string bytes, char separator) {
    // Only a mark at the very start is taken off; asking rfind for position 0 alone tests just
    // that place instead of searching the whole text. Left in, the mark would become part of the
    // first header name.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    // An LF ends a line and does not begin another, so "a\n" and "a" both give one line, and no
    // bytes at all give none.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool feed = end != std::string::npos;
        if (!feed) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        // The CR goes only when an LF followed it. A CR at the very end of the file, with no LF
        // after it, stays in the last field.
        if (feed && !line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        // A blank line has no fields at all, rather than one empty field. A line of one blank
        // comes to the same: it is split into the single field " ", which is then dropped.
        if (!line.empty()) {
            std::size_t from = 0;
            for (;;) {
                const std::size_t at = line.find(separator, from);
                fields.push_back(
                    line.substr(from, at == std::string::npos ? std::string::npos : at - from));
                if (at == std::string::npos) break;
                from = at + 1;
            }
            // One field at most is dropped, and only from the end. "1,2,," splits into four fields
            // and keeps three, "1,2, " keeps two, and "1,2,  " keeps three because two blanks are
            // not one blank.
            if (fields.back().empty() || fields.back() == " ") fields.pop_back();
        }
        lines.push_back(std::move(fields));
        // Without a line end, `end` is the size of the text, so this steps past it and the loop
        // stops.
        start = end + 1;
    }
    return lines;
}

// Checks ScanTableFile against ReadPlainly on the same bytes, which the caller must already have
// written to `file`. A failed ASSERT leaves only this function, so the calling test goes on with
// its next step.
void ExpectScanAgrees(const fs::path& file, const std::string& bytes, char separator,
                      unsigned threads) {
    const auto lines = ReadPlainly(bytes, separator);
    const TableFileScan scan = ScanTableFile(file.string(), separator, false, threads);
    ASSERT_TRUE(scan.read);
    // The header is read as lines[0] and the rows are the size less one; with no lines the first
    // would be out of range and the second would wrap around to a huge number.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(scan.rows, lines.size() - 1);
    EXPECT_EQ(scan.header_cells, lines[0].size());
    std::vector<RowAndCount> ragged;
    std::uint64_t ragged_rows = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].size() == lines[0].size()) continue;
        // The examples stop at kExamples while the count goes on. They are the first ones in the
        // file's order, so a scan in several parts must give those too, and not the ones of
        // whichever part was done first.
        if (ragged.size() < TableFileScan::kExamples) ragged.push_back({i, lines[i].size()});
        ++ragged_rows;
    }
    EXPECT_EQ(scan.ragged_rows, ragged_rows);
    ASSERT_EQ(scan.ragged.size(), ragged.size());
    for (std::size_t i = 0; i < ragged.size(); ++i) {
        EXPECT_EQ(scan.ragged[i].row, ragged[i].row);
        EXPECT_EQ(scan.ragged[i].count, ragged[i].count);
    }
}

// One layout of a small table, used by both suites below. The bytes end at the first NUL, so a
// file with NUL bytes, such as UTF-16, cannot be a case here and has a test of its own.
struct LayoutCase {
    const char* name;
    const char* bytes;
};

class ScanLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ScanLayoutTest, CountsRowsAndCellsAsTheReaderDoes) {
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "table.csv";
    PlovdexTest::WriteBytes(file, GetParam().bytes);
    ExpectScanAgrees(file, GetParam().bytes, ',', 1);
}

// In "trailing field rule" the header "a,b," has two cells and the rows have three, two and three,
// so rows 1 and 3 are ragged. In "blank header" the header has no cells, which makes the row of
// two ragged. The byte order mark is a literal of its own because the "a" after it would otherwise
// be read as another digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScanLayoutTest,
    testing::Values(LayoutCase{"plain", "a,b,c\n1,2,3\n4,5,6\n"},
                    LayoutCase{"short and long rows", "a,b,c\n1,2\n1,2,3,4\n1,2,3\n"},
                    LayoutCase{"trailing field rule", "a,b,\n1,2,,\n1,2, \n1,2,  \n"},
                    LayoutCase{"crlf", "a,b\r\n1,2,\r\n3\r\n"},
                    LayoutCase{"lone cr stays in the line", "a,b\r1,2\n3,4\n"},
                    LayoutCase{"blank lines are rows without cells", "a,b\n\n1,2\n \n"},
                    LayoutCase{"no line end at the end", "a,b\n1,2\n3"},
                    LayoutCase{"byte order mark",
                               "\xEF\xBB\xBF"
                               "a,b\n1,2\n"},
                    LayoutCase{"header only", "a,b,c"}, LayoutCase{"blank header", "\n1,2\n"}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
        // The case names hold blanks, which GoogleTest does not take in the name of a
        // parameterised test.
        return PlovdexTest::CaseNameOf(info.param.name);
    });

// A file larger than a part, with lines that cross every boundary a reader may have: what it
// finds must not depend on the number of parts it is read in.
// Rows of many kinds to past `size` bytes, after a header: long lines, short and long rows,
// CRLFs, blank lines, and a last row without a line end.
std::string ManyKindsOfRows(std::size_t size) {
    // The seed is fixed, so each run with the same standard library makes the same bytes and a
    // failure can be repeated.
    std::mt19937 random(13);
    std::string bytes = "part,name,qty,price\n";
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> digits(0, 99999);
    for (int row = 0; bytes.size() < size; ++row) {
        // Of a hundred values, one gives the very long row, two a short row of two cells, two a
        // CRLF row of six, one a blank line, and the other 94 an ordinary row of four cells like
        // the header. The tests below lean on this mix, so a change here changes what they find in
        // the columns.
        const int k = kind(random);
        if (k == 0) {
            bytes += std::string(300000, 'x') + ",long\n";  // longer than a read
        } else if (k < 3) {
            bytes += "P" + std::to_string(row) + ",short\n";
        } else if (k < 5) {
            bytes += "P" + std::to_string(row) + ",a,b,c,d,e\r\n";
        } else if (k < 6) {
            bytes += "\n";
        } else {
            bytes += "P" + std::to_string(row) + ",bolt " + std::to_string(digits(random)) + "," +
                     std::to_string(digits(random)) + "," + std::to_string(digits(random)) + ".5\n";
        }
    }
    // This row has four cells, as the header has, so it is not ragged; losing it for want of a
    // line end shows in the count of rows.
    bytes += "last,row,1,2";  // without a line end
    return bytes;
}

TEST(ScanParts, ManyPartsFindWhatOnePartFinds) {
    // Thirteen MiB, with single lines of about 300,000 bytes in it.
    const std::string bytes = ManyKindsOfRows(std::size_t{13} << 20);
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "big.csv";
    PlovdexTest::WriteBytes(file, bytes);
    for (const unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        ExpectScanAgrees(file, bytes, ',', threads);
        // Columns are counted from zero: 2 is "qty" and 1, asked for below, is "name".
        const ColumnNumbers qty = ScanColumnNumbers(file.string(), ',', 2, threads);
        EXPECT_TRUE(qty.read);
        // Each kind of row but the blank line has text in the second column, so the search ends at
        // row 1 whatever the number of threads.
        const ColumnNumbers name = ScanColumnNumbers(file.string(), ',', 1, threads);
        ASSERT_TRUE(name.text_row.has_value());
        EXPECT_EQ(*name.text_row, 1u);
    }
    // The first cell that is not a number is found in whichever part holds it.
    const auto lines = ReadPlainly(bytes, ',');
    // Zero can stand for "none found yet" because rows are numbered from 1.
    std::uint64_t first_text = 0, cells = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Rows of two cells and blank lines do not reach the third column, so they add no cell to
        // its count.
        if (lines[i].size() <= 2) continue;
        ++cells;
        // The first character is enough here: the third cell is either made of digits or the "b"
        // of a six-cell CRLF row. The row expected is therefore the first of those.
        if (first_text == 0 && !(lines[i][2][0] >= '0' && lines[i][2][0] <= '9')) first_text = i;
    }
    for (const unsigned threads : {1u, 3u, 8u}) {
        const ColumnNumbers qty = ScanColumnNumbers(file.string(), ',', 2, threads);
        EXPECT_EQ(qty.cells, cells) << threads;
        ASSERT_TRUE(qty.text_row.has_value()) << threads;
        EXPECT_EQ(*qty.text_row, first_text) << threads;
        // Rows too short to have the column still count as rows, so this is larger than the number
        // of cells.
        EXPECT_EQ(qty.rows, lines.size() - 1) << threads;
        // Read in the same pass as the rows, by the first name a filter gives that it has.
        const TableFileScan both =
            ScanTableFile(file.string(), ',', false, threads, {"weight", " QTY"});
        // "weight" is not in the header and is passed over; " QTY" finds "qty" in spite of its
        // blank and capitals, which gives column 2.
        ASSERT_EQ(both.column, std::optional<std::size_t>(2)) << threads;
        EXPECT_EQ(both.column_numbers.cells, cells) << threads;
        EXPECT_EQ(both.column_numbers.text_row, qty.text_row) << threads;
        EXPECT_EQ(both.column_numbers.rows, qty.rows) << threads;
        // Asking for a column as well must not change what the scan says of the rows.
        EXPECT_EQ(both.ragged_rows, ScanTableFile(file.string(), ',', false, threads).ragged_rows);
    }
    // When the header has none of the names, the scan says so by an empty column rather than by
    // falling back on some other one.
    EXPECT_FALSE(ScanTableFile(file.string(), ',', false, 3, {"weight"}).column.has_value());
}

// Which columns ordering filters written in the graph compare in a Read Table's table.
TEST(ScanPlanning, TheColumnsOfOrderingFiltersOnAReadTableAreKnownBeforeItRuns) {
    // Only "many" counts. "named" compares with Equal, which is no ordering, and "cheap" filters
    // the table that "first" gives out, not the one "read" gives.
    const LoadedGraph loaded = LoadGraphText(R"({"nodes": [
        {"id": "read", "kind": "ReadTable", "inputs": {"File": "parts.csv"}},
        {"id": "many", "kind": "ConstructFilter", "inputs": {"Column": "qty", "Operator": "GreaterThan", "Value": "5"}},
        {"id": "named", "kind": "ConstructFilter", "inputs": {"Column": "status", "Operator": "Equal", "Value": "a"}},
        {"id": "cheap", "kind": "ConstructFilter", "inputs": {"Column": "price", "Operator": "LessThan", "Value": "9"}},
        {"id": "first", "kind": "ApplyFilter",
         "inputs": {"Table": {"link": "read.Table"}, "Filter": [{"link": "many.Filter"}, {"link": "named.Filter"}]}},
        {"id": "again", "kind": "ApplyFilter",
         "inputs": {"Table": {"link": "first.FilteredTable"}, "Filter": [{"link": "cheap.Filter"}]}}]})",
                                             "graph.json");
    ASSERT_TRUE(loaded.errors.empty());
    const auto columns = FilteredColumns(loaded.graph);
    // The key 0 stands for "read", the first node of the graph, and "qty" is the one column left.
    EXPECT_EQ(columns, (std::map<std::size_t, std::vector<std::string>>{{0, {"qty"}}}));
}

TEST(ScanQuotes, AQuotedFieldSplitAtTheSeparatorIsShownWhole) {
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "quoted.csv";
    PlovdexTest::WriteBytes(file,
                            "a,b,c\n"
                            "1,\"fine\",2\n"                  // closed: nothing to say
                            "2,\"Screws, wood 4x40\",3\n"     // split once
                            "3,\"say \"\"hi\"\", then\",4\n"  // doubled quotes inside, split
                            "4,\"open to the end\n");         // never closed
    const TableFileScan scan = ScanTableFile(file.string(), ',', false, 1);
    // The field that is never closed counts too, though no separator splits it; row 1, whose
    // quotes close within the cell, does not.
    ASSERT_EQ(scan.split_quote_rows, 3u);
    ASSERT_EQ(scan.split_quotes.size(), 3u);
    EXPECT_EQ(scan.split_quotes[0].row, 2u);
    EXPECT_EQ(scan.split_quotes[0].field, "\"Screws, wood 4x40\"");
    // The count is the number of cells the quoted field was split into: "Screws and wood 4x40"
    // with its closing quote make two.
    EXPECT_EQ(scan.split_quotes[0].count, 2u);
    // The doubled quotes around hi do not close the field, so it runs on over the comma to the
    // single quote after "then". The text is shown as it is in the file, with its quotes still
    // doubled.
    EXPECT_EQ(scan.split_quotes[1].field, "\"say \"\"hi\"\", then\"");
    // Without a closing quote the field is shown up to the end of its line and no further.
    EXPECT_EQ(scan.split_quotes[2].field, "\"open to the end");
    EXPECT_EQ(scan.split_quotes[2].count, 1u);
}

TEST(ScanEncodings, LinesThatAreNotUtf8AreCountedWhenAsked) {
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "latin1.csv";
    PlovdexTest::WriteBytes(file,
                            "Name\nCaf\xE9\nZo\xC3\xAB\nM\xFC"
                            "ller\n");
    const TableFileScan asked = ScanTableFile(file.string(), ',', true, 1);
    // E9 and FC each stand alone, which UTF-8 does not allow, while C3 AB is one valid character,
    // so the line between them is not counted.
    EXPECT_EQ(asked.latin1_lines, 2u);
    EXPECT_EQ(asked.latin1, (std::vector<std::uint64_t>{2, 4}));
    EXPECT_EQ(ScanTableFile(file.string(), ',', false, 1).latin1_lines, 0u);
}

// The text is given with its length, 14 bytes, because a NUL follows each of its characters and
// would end a plain literal at once. Its last row is a separate literal since "\0" followed by "1"
// would be read as one octal escape.
TEST(ScanEncodings, Utf16IsReadThroughTheHost) {
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "utf16.tsv";
    // "a\tb\n1\n" in UTF-16 LE with its byte order mark: one short row.
    PlovdexTest::WriteBytes(file, std::string("\xFF\xFE"
                                              "a\0\t\0b\0\n\0"
                                              "1\0\n\0",
                                              14));
    const TableFileScan scan = ScanTableFile(file.string(), '\t', false, 1);
    ASSERT_TRUE(scan.read);
    EXPECT_EQ(scan.header_cells, 2u);
    EXPECT_EQ(scan.rows, 1u);
    // The row has one cell where the header has two.
    EXPECT_EQ(scan.ragged_rows, 1u);
}

// Compares two scans field by field. A field added to TableFileScan must be added here too, or the
// watched scan could differ in it without any test below failing.
void ExpectSameScan(const TableFileScan& a, const TableFileScan& b) {
    EXPECT_EQ(a.read, b.read);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.header_cells, b.header_cells);
    EXPECT_EQ(a.ragged_rows, b.ragged_rows);
    // The sizes must agree before the loop indexes both lists by one of them.
    ASSERT_EQ(a.ragged.size(), b.ragged.size());
    for (std::size_t i = 0; i < a.ragged.size(); ++i) {
        EXPECT_EQ(a.ragged[i].row, b.ragged[i].row);
        EXPECT_EQ(a.ragged[i].count, b.ragged[i].count);
    }
    EXPECT_EQ(a.split_quote_rows, b.split_quote_rows);
    ASSERT_EQ(a.split_quotes.size(), b.split_quotes.size());
    for (std::size_t i = 0; i < a.split_quotes.size(); ++i) {
        EXPECT_EQ(a.split_quotes[i].row, b.split_quotes[i].row);
        EXPECT_EQ(a.split_quotes[i].field, b.split_quotes[i].field);
        EXPECT_EQ(a.split_quotes[i].count, b.split_quotes[i].count);
    }
    EXPECT_EQ(a.other_separator, b.other_separator);
    EXPECT_EQ(a.latin1_lines, b.latin1_lines);
    EXPECT_EQ(a.latin1, b.latin1);
    EXPECT_EQ(a.column, b.column);
    EXPECT_EQ(a.column_numbers.read, b.column_numbers.read);
    EXPECT_EQ(a.column_numbers.rows, b.column_numbers.rows);
    EXPECT_EQ(a.column_numbers.cells, b.column_numbers.cells);
    EXPECT_EQ(a.column_numbers.text_row, b.column_numbers.text_row);
    EXPECT_EQ(a.column_numbers.text, b.column_numbers.text);
}

// Drops the chunks it is given. The scan comes from the bytes the watcher sees on the way, so the
// reading needs a consumer but no use of its lines.
class NoLines final : public Files::LineChunkConsumer {
public:
    void Take(std::size_t, Files::LineChunk&) override {}
};

// The scan made of a reading as Read Table reads a file (its header line by itself, the rest
// in chunks), watched; nothing when the file cannot be scanned so.
std::optional<TableFileScan> WatchedScan(const fs::path& file, char separator,
                                         const std::vector<std::string>& columns = {}) {
    // The watch knows its file by this stat result, not by its path or contents.
    struct stat identity {};
    EXPECT_EQ(::stat(file.c_str(), &identity), 0);
    std::unique_ptr<TableBodyScan> body =
        TableBodyScan::Start(file.string(), separator, true, columns);
    if (!body) return std::nullopt;
    // The watch takes over the body scan, so from here on the result is asked of the watch and not
    // of the body.
    TableReadWatch watch(identity, std::move(body));
    // The watcher is set for the whole process, so the earlier one is kept and put back below.
    // Without that, the pointer to this local watch would outlive it and the next file read would
    // go to a dead object.
    Files::LineBytesWatcher* before = Files::SetLineBytesWatcher(&watch);
    int handle = -1;
    EXPECT_EQ(
        CFI_open_file(file.c_str(), CFI_ACCESS_READ, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle), 0);
    UString header;
    // The header is read first and by itself, so the chunks begin with the body, as the body scan
    // expects.
    if (CFI_read_line(handle, header) == 0) {
        NoLines chunks;
        EXPECT_EQ(CFI_read_line_chunks(handle, chunks), 0);
    }
    CFI_close_file(&handle, 0);
    Files::SetLineBytesWatcher(before);
    // Asked only once the file is closed, since a watch gives no scan before its reading has
    // ended.
    return watch.Finish();
}

class WatchedScanTest : public testing::TestWithParam<LayoutCase> {};

// What Read Table's own reading shows makes the scan that reading the file again makes.
TEST_P(WatchedScanTest, IsTheScanOfReadingTheFileAgain) {
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "table.csv";
    PlovdexTest::WriteBytes(file, GetParam().bytes);
    // "qty" is asked for in each layout, also in those whose header lacks it, so that a column not
    // found is compared as well as one found.
    const std::optional<TableFileScan> watched = WatchedScan(file, ',', {"qty"});
    ASSERT_TRUE(watched.has_value());
    ExpectSameScan(*watched, ScanTableFile(file.string(), ',', true, 1, {"qty"}));
}

// With a byte order mark, "qty" is the first name and is found only if the mark is taken off; its
// second row then holds the text "x". "header and its line end" has a body of no bytes, which must
// still make a scan with no rows.
INSTANTIATE_TEST_SUITE_P(
    Lines, WatchedScanTest,
    testing::Values(LayoutCase{"short and long rows", "a,qty,c\n1,2\n1,2,3,4\n1,2,3\n"},
                    LayoutCase{"crlf and the trailing field rule", "a,qty\r\n1,2,\r\n3\r\n1, \r\n"},
                    LayoutCase{"no line end at the end", "a,qty\n1,2\n3"},
                    LayoutCase{"byte order mark",
                               "\xEF\xBB\xBF"
                               "qty,b\n1,2\nx,3\n"},
                    LayoutCase{"header only", "a,b,c"},
                    LayoutCase{"header and its line end", "a,b\n"},
                    LayoutCase{"blank header", "\n1,2\n"},
                    LayoutCase{"quotes split at the separator", "a,qty\n\"x, y\",2\n\"fine\",3\n"},
                    LayoutCase{"ISO-8859-1 lines",
                               "n\xE9,qty\nCaf\xE9,1\nZo\xC3\xAB,2\nM\xFC"
                               "ller,n/a\n"},
                    LayoutCase{"tabs in a comma file", "a\tb,qty\n1\t2,3\n"}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
        return PlovdexTest::CaseNameOf(info.param.name);
    });

// A file read in many pieces on several threads: the parts come in any order and are joined
// in the file's.
TEST(WatchedScanParts, ManyPiecesOnManyThreadsMakeTheScanOfOnePart) {
    std::string bytes = ManyKindsOfRows(std::size_t{5} << 20);
    // The search starts 3 MiB in and the rows go in after the next LF, so they stand between whole
    // lines. The first gives a quoted field split at its comma, the second a line that is not
    // UTF-8, both far from the start, so their row and line numbers come out right only if the
    // parts before them are added up correctly.
    bytes.insert(bytes.find('\n', std::size_t{3} << 20) + 1,
                 "P1,\"bolt, 4\",n/a,1\nP2,M\xFCller,7,1\n");
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "big.csv";
    PlovdexTest::WriteBytes(file, bytes);
    const std::vector<std::string> columns = {"weight", "QTY"};
    // The measure for the runs below is a plain scan on one thread.
    const TableFileScan again = ScanTableFile(file.string(), ',', true, 1, columns);
    ASSERT_EQ(again.column, std::optional<std::size_t>(2));
    for (const std::size_t threads : {1u, 3u, 8u}) {
        const std::size_t threads_before = System::Parallel::SetThreads(threads);
        // Pieces of 40,000 bytes are smaller than the longest lines, so a single line can be
        // longer than a piece.
        for (const std::size_t piece_bytes :
             {std::size_t{40000}, std::size_t{1} << 20, std::size_t{0}}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, pieces of " << piece_bytes);
            const std::size_t previous = Files::SetLineChunkBytes(piece_bytes);
            const std::optional<TableFileScan> watched = WatchedScan(file, ',', columns);
            // Put back before the checks, as a failed ASSERT would leave the test and keep the
            // size for later ones.
            Files::SetLineChunkBytes(previous);
            ASSERT_TRUE(watched.has_value());
            ExpectSameScan(*watched, again);
        }
        System::Parallel::SetThreads(threads_before);
    }
}

// Parts that are not the body's lines, each once, make no scan: the file is then read again.
TEST(WatchedScanParts, PartsThatDoNotJoinMakeNoScan) {
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "t.csv";
    // Each line is four bytes long: the header takes 0 to 4, the rows begin at 4 and 8, and the
    // file ends at 12.
    const std::string bytes = "a,b\n1,2\n3,4\n";
    PlovdexTest::WriteBytes(file, bytes);
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint64_t, std::string>> parts;
        bool joins;
    };
    // Parts join only if together they cover bytes 4 to 12 once. The part at 4 alone stops at 8,
    // the part at 8 alone leaves out 4 to 8, and one at 12 begins where the file has already
    // ended. The order in which they come does not matter.
    const Case cases[] = {
        {"in order", {{4, "1,2\n"}, {8, "3,4\n"}}, true},
        {"in any order", {{8, "3,4\n"}, {4, "1,2\n"}}, true},
        {"a gap", {{4, "1,2\n"}}, false},
        {"short of the end", {{8, "3,4\n"}}, false},
        {"a line twice", {{4, "1,2\n"}, {4, "1,2\n"}, {8, "3,4\n"}}, false},
        {"past the end", {{4, "1,2\n"}, {8, "3,4\n"}, {12, "5,6\n"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TableBodyScan> body = TableBodyScan::Start(file.string(), ',', true);
        ASSERT_TRUE(body);
        EXPECT_EQ(body->BodyOffset(), 4u);
        for (const auto& [offset, text] : c.parts) body->Part(offset, text);
        // The size of the file tells the body where its last part has to end; the parts alone
        // cannot show that something is lacking after them.
        const std::optional<TableFileScan> scan = body->Finish(bytes.size());
        EXPECT_EQ(scan.has_value(), c.joins);
        if (scan) {
            EXPECT_EQ(scan->rows, 2u);
        }
    }
    // UTF-16 is handed out decoded, at offsets of the decoded text: it is read again instead.
    const fs::path utf16 = dir.Root() / "utf16.csv";
    PlovdexTest::WriteBytes(utf16, PlovdexTest::Utf16LeFile(u"a,b\n1\n"));
    EXPECT_EQ(TableBodyScan::Start(utf16.string(), ',', true), nullptr);
}

// A watch sees one reading of its own file, and a failed reading makes no scan.
TEST(WatchedScanParts, OnlyAWholeReadingOfItsFileMakesTheScan) {
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "t.csv";
    const fs::path other = dir.Root() / "u.csv";
    PlovdexTest::WriteBytes(file, "a,b\n1,2\n");
    PlovdexTest::WriteBytes(other, "a,b\n1,2\n");
    struct stat identity {
    }, other_identity{};
    ASSERT_EQ(::stat(file.c_str(), &identity), 0);
    ASSERT_EQ(::stat(other.c_str(), &other_identity), 0);
    {
        TableReadWatch watch(identity, TableBodyScan::Start(file.string(), ',', true));
        // The other file has the same contents, yet it is turned away: what counts is which file
        // it is. Being asked about it does not use up the one reading the watch takes.
        EXPECT_EQ(watch.Watch(other_identity), nullptr);
        EXPECT_EQ(watch.Watch(identity), &watch);
        EXPECT_EQ(watch.Watch(identity), nullptr) << "a second reading";
        EXPECT_FALSE(watch.Finish().has_value()) << "before the reading ended";
        // These bytes are the whole body, so in what follows only the error given at the end
        // stands in the way of a scan.
        watch.Lines(4, "1,2\n");
        watch.Ended(EIO);
        EXPECT_FALSE(watch.Finish().has_value());
    }
    // A new watch is needed, as the first has already taken its one reading. The same lines now
    // end without an error and make the scan.
    TableReadWatch watch(identity, TableBodyScan::Start(file.string(), ',', true));
    ASSERT_EQ(watch.Watch(identity), &watch);
    watch.Lines(4, "1,2\n");
    watch.Ended(0);
    ASSERT_TRUE(watch.Finish().has_value());
}

// A missing file and a folder both come back as a scan with `read` false, so a caller has to look
// at that before it uses any of the counts.
TEST(ScanFiles, WhatIsNoRegularFileIsNotRead) {
    PlovdexTest::TempDirectory dir;
    EXPECT_FALSE(ScanTableFile((dir.Root() / "none.csv").string(), ',', false, 1).read);
    EXPECT_FALSE(ScanTableFile(dir.Root().string(), ',', false, 1).read);
}

}  // namespace
}  // namespace Zavrel::Runner
