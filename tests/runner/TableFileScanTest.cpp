// Reading a table file for notes must count rows and cells exactly as the table reader does,
// whatever the line ends, and whether the file is read in one part or several at once.
#include <gtest/gtest.h>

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

#include "GraphLoader.hpp"
#include "notes/FilteredColumns.hpp"
#include "notes/TableFileScan.hpp"

namespace Zavrel::Runner {
namespace {

namespace fs = std::filesystem;

// The reader's rules, written out plainly: lines end at LF (a CR before it goes too), fields
// are split at every separator, a last field that is empty or one blank is dropped.
std::vector<std::vector<std::string>> ReadPlainly(std::string bytes, char separator) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool feed = end != std::string::npos;
        if (!feed) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (feed && !line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        if (!line.empty()) {
            std::size_t from = 0;
            for (;;) {
                const std::size_t at = line.find(separator, from);
                fields.push_back(
                    line.substr(from, at == std::string::npos ? std::string::npos : at - from));
                if (at == std::string::npos) break;
                from = at + 1;
            }
            if (fields.back().empty() || fields.back() == " ") fields.pop_back();
        }
        lines.push_back(std::move(fields));
        start = end + 1;
    }
    return lines;
}

void ExpectScanAgrees(const fs::path& file, const std::string& bytes, char separator,
                      unsigned threads) {
    const auto lines = ReadPlainly(bytes, separator);
    const TableFileScan scan = ScanTableFile(file.string(), separator, false, threads);
    ASSERT_TRUE(scan.read);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(scan.rows, lines.size() - 1);
    EXPECT_EQ(scan.header_cells, lines[0].size());
    std::vector<RowAndCount> ragged;
    std::uint64_t ragged_rows = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].size() == lines[0].size()) continue;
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
        return PlovdexTest::CaseNameOf(info.param.name);
    });

// A file larger than a part, with lines that cross every boundary a reader may have: what it
// finds must not depend on the number of parts it is read in.
TEST(ScanParts, ManyPartsFindWhatOnePartFinds) {
    std::mt19937 random(13);
    std::string bytes = "part,name,qty,price\n";
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> digits(0, 99999);
    for (int row = 0; bytes.size() < (std::size_t{13} << 20); ++row) {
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
    bytes += "last,row,1,2";  // without a line end
    PlovdexTest::TempDirectory dir;
    const fs::path file = dir.Root() / "big.csv";
    PlovdexTest::WriteBytes(file, bytes);
    for (const unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        ExpectScanAgrees(file, bytes, ',', threads);
        const ColumnNumbers qty = ScanColumnNumbers(file.string(), ',', 2, threads);
        EXPECT_TRUE(qty.read);
        const ColumnNumbers name = ScanColumnNumbers(file.string(), ',', 1, threads);
        ASSERT_TRUE(name.text_row.has_value());
        EXPECT_EQ(*name.text_row, 1u);
    }
    // The first cell that is not a number is found in whichever part holds it.
    const auto lines = ReadPlainly(bytes, ',');
    std::uint64_t first_text = 0, cells = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].size() <= 2) continue;
        ++cells;
        if (first_text == 0 && !(lines[i][2][0] >= '0' && lines[i][2][0] <= '9')) first_text = i;
    }
    for (const unsigned threads : {1u, 3u, 8u}) {
        const ColumnNumbers qty = ScanColumnNumbers(file.string(), ',', 2, threads);
        EXPECT_EQ(qty.cells, cells) << threads;
        ASSERT_TRUE(qty.text_row.has_value()) << threads;
        EXPECT_EQ(*qty.text_row, first_text) << threads;
        EXPECT_EQ(qty.rows, lines.size() - 1) << threads;
        // Read in the same pass as the rows, by the first name a filter gives that it has.
        const TableFileScan both =
            ScanTableFile(file.string(), ',', false, threads, {"weight", " QTY"});
        ASSERT_EQ(both.column, std::optional<std::size_t>(2)) << threads;
        EXPECT_EQ(both.column_numbers.cells, cells) << threads;
        EXPECT_EQ(both.column_numbers.text_row, qty.text_row) << threads;
        EXPECT_EQ(both.column_numbers.rows, qty.rows) << threads;
        EXPECT_EQ(both.ragged_rows, ScanTableFile(file.string(), ',', false, threads).ragged_rows);
    }
    EXPECT_FALSE(ScanTableFile(file.string(), ',', false, 3, {"weight"}).column.has_value());
}

// Which columns ordering filters written in the graph compare in a Read Table's table.
TEST(ScanPlanning, TheColumnsOfOrderingFiltersOnAReadTableAreKnownBeforeItRuns) {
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
    ASSERT_EQ(scan.split_quote_rows, 3u);
    ASSERT_EQ(scan.split_quotes.size(), 3u);
    EXPECT_EQ(scan.split_quotes[0].row, 2u);
    EXPECT_EQ(scan.split_quotes[0].field, "\"Screws, wood 4x40\"");
    EXPECT_EQ(scan.split_quotes[0].count, 2u);
    EXPECT_EQ(scan.split_quotes[1].field, "\"say \"\"hi\"\", then\"");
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
    EXPECT_EQ(asked.latin1_lines, 2u);
    EXPECT_EQ(asked.latin1, (std::vector<std::uint64_t>{2, 4}));
    EXPECT_EQ(ScanTableFile(file.string(), ',', false, 1).latin1_lines, 0u);
}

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
    EXPECT_EQ(scan.ragged_rows, 1u);
}

TEST(ScanFiles, WhatIsNoRegularFileIsNotRead) {
    PlovdexTest::TempDirectory dir;
    EXPECT_FALSE(ScanTableFile((dir.Root() / "none.csv").string(), ',', false, 1).read);
    EXPECT_FALSE(ScanTableFile(dir.Root().string(), ',', false, 1).read);
}

}  // namespace
}  // namespace Zavrel::Runner
