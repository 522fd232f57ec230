// How a table holds its cells: the fields of a file's lines found on demand, rows of texts
// packed into blocks, and rows that share their blocks with every copy until the last goes.

#include <gtest/gtest.h>

#include <plovdex/no/ind/Table_CellBlock.hpp>
#include <plovdex/no/ind/Table_CellsView.hpp>
#include <plovdex/no/ind/Table_RowStore.hpp>
#include <string>
#include <utility>
#include <vector>
#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

using Testing::Plain;
using Testing::Strings;
using Testing::Texts;

struct LineCase {
    const char* name;
    const char* line;
    char separator;
    Strings cells;
    const char* joined;  // the part of the line that holds the cells
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class FieldsOfALine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FieldsOfALine, AreThePiecesBetweenSeparatorsLessOneEmptyOrBlankLastPiece) {
    const LineCase& c = GetParam();
    const CellsView cells = CellsView::OfLine(c.line, c.separator);
    EXPECT_EQ(cells.size(), c.cells.size());
    EXPECT_EQ(Plain(cells), c.cells);
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
        std::string_view found;
        ASSERT_TRUE(cells.Find(i, found));
        EXPECT_EQ(found, c.cells[i]);
        EXPECT_EQ(cells.Bytes(i), c.cells[i]);
    }
    std::string_view unused;
    EXPECT_FALSE(cells.Find(c.cells.size(), unused));
    std::string_view joined;
    char separator = 0;
    ASSERT_TRUE(cells.AsLine(joined, separator));
    EXPECT_EQ(joined, c.joined);
    EXPECT_EQ(separator, c.separator);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FieldsOfALine,
    ::testing::Values(LineCase{"Plain", "a,b,c", ',', {"a", "b", "c"}, "a,b,c"},
                      LineCase{"TrailingSeparator", "a,b,", ',', {"a", "b"}, "a,b"},
                      LineCase{"OnlyOneTrailingFieldGoes", "1,2,,", ',', {"1", "2", ""}, "1,2,"},
                      LineCase{"TrailingBlank", "a, ", ',', {"a"}, "a"},
                      LineCase{"TrailingTwoBlanksStay", "a,  ", ',', {"a", "  "}, "a,  "},
                      LineCase{"EmptyLine", "", ',', {}, ""},
                      LineCase{"OneBlank", " ", ',', {}, ""},
                      LineCase{"OneSeparator", ",", ',', {""}, ""},
                      LineCase{"BlanksInsideStay", " a , b ", ',', {" a ", " b "}, " a , b "},
                      LineCase{
                          "QuotesAreOrdinary", "\"x,y\",z", ',', {"\"x", "y\"", "z"}, "\"x,y\",z"},
                      LineCase{"TabsSplitTsv", "a,b\tc\t", '\t', {"a,b", "c"}, "a,b\tc"}),
    Testing::CaseName);

// A line's fields are found many bytes at a time: every field of lines whose separators sit
// on either side of each block boundary, side by side or apart, with empty fields and a kept or
// dropped last field, is the one the walk through the fields in order finds.
TEST(FieldsOfLongLines, FoundByIndexAreTheFieldsInOrderWhereverTheSeparatorsSit) {
    std::vector<std::string> lines;
    for (std::size_t length = 0; length <= 50; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const std::size_t gap : {std::size_t{1}, std::size_t{2}, std::size_t{17}}) {
                std::string line(length, 'x');
                line[at] = ',';
                if (at + gap < length) line[at + gap] = ',';
                for (std::size_t more = at + 31; more < length; more += 5) line[more] = ',';
                lines.push_back(line);
                line.back() = ' ';  // a last field of one blank is dropped
                lines.push_back(line);
            }
        }
        lines.emplace_back(length, ',');
        lines.push_back(std::string(length, 'y') + "\r");
    }
    for (const std::string& line : lines) {
        const CellsView cells = CellsView::OfLine(line, ',');
        const Strings inOrder = Plain(cells);
        for (std::size_t i = 0; i <= inOrder.size() + 1; ++i) {
            std::string_view found;
            const bool has = cells.Find(i, found);
            ASSERT_EQ(has, i < inOrder.size()) << "'" << line << "' field " << i;
            if (has) {
                ASSERT_EQ(found, inOrder[i]) << "'" << line << "' field " << i;
            }
        }
    }
}

TEST(PackedCells, RowsKeepTheirCellsAndTagsApart) {
    CellBlockBuilder builder;
    builder.Add(Texts({"a", "", "long enough to need a heap text of its own"}));
    builder.Add(Texts({}), AssocVector{4, 4});
    builder.Add(Texts({"z"}));
    const CellBlock::Ref block = builder.Finish();
    ASSERT_EQ(block->Rows(), 3u);
    EXPECT_EQ(Plain(block->Cells(0)),
              (Strings{"a", "", "long enough to need a heap text of its own"}));
    EXPECT_TRUE(block->Cells(1).empty());
    EXPECT_EQ(Plain(block->Cells(2)), Strings{"z"});
    EXPECT_TRUE(block->Assocs(0).empty());
    EXPECT_EQ(block->Assocs(1), (AssocVector{4, 4}));
    EXPECT_TRUE(block->Assocs(2).empty());
    EXPECT_EQ(builder.Finish().Get(), nullptr);  // nothing added since
}

// Rows of a file's lines, the way the reader makes them.
CellBlock::Ref LinesBlock(const std::string& text) {
    Files::LineStarts starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') starts.push_back(static_cast<std::uint32_t>(i + 1));
    }
    if (starts.back() != text.size()) starts.push_back(static_cast<std::uint32_t>(text.size()));
    char* bytes = static_cast<char*>(SM_alloc(text.size() + 1));
    text.copy(bytes, text.size());
    Files::LineChunk chunk(bytes, std::move(starts));
    return CellBlock::OfLines(chunk, ',');
}

std::vector<Strings> Contents(const RowStore& rows) {
    std::vector<Strings> contents;
    for (const RowObjectProxyData& row : rows) contents.push_back(Plain(row.ViewCells()));
    return contents;
}

TEST(RowStore, PicksRowsInTheOrderGivenFromRunsOfSeveralBlocks) {
    RowStore rows;
    rows.AppendBlock(LinesBlock("a,1\r\nb,2\n\nc,3,\n").Get());
    rows.Append(RowObjectProxyData(Texts({"d", "4"})));
    rows.Append(RowObjectProxyData());
    rows.AppendBlock(LinesBlock("e,5\nf,6").Get());
    const std::vector<Strings> all{{"a", "1"}, {"b", "2"}, {},         {"c", "3"},
                                   {"d", "4"}, {},         {"e", "5"}, {"f", "6"}};
    EXPECT_EQ(Contents(rows), all);
    ASSERT_EQ(rows.size(), all.size());
    for (std::size_t r = 0; r < all.size(); ++r) EXPECT_EQ(Plain(rows.CellsOf(r)), all[r]);

    // Every other row, backwards, and one twice: picks cross runs and go either way.
    const std::vector<int> order{7, 5, 3, 1, 1, 0, 6, 4, 2};
    std::vector<Strings> expected;
    for (const int r : order) expected.push_back(all[static_cast<std::size_t>(r)]);
    EXPECT_EQ(Contents(rows.Pick(order)), expected);

    RowStore joined = rows.Pick(std::vector<int>{0, 2});
    joined.Append(rows.Pick(std::vector<int>{6, 7}));
    EXPECT_EQ(Contents(joined), (std::vector<Strings>{{"a", "1"}, {}, {"e", "5"}, {"f", "6"}}));
    const RowVector copies = joined.ToRows();
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_EQ(Plain(copies[3].ViewCells()), (Strings{"f", "6"}));
}

// The blocks go with their last holder, never before: under the address sanitizer a block
// freed too early is a use after free.
TEST(RowStore, RowsAndCopiesHoldTheirBlocksUntilTheLastGoes) {
    RowObjectProxyData kept;
    RowStore copy;
    {
        RowStore rows;
        rows.AppendBlock(LinesBlock("x,1\ny,2\n").Get());
        kept = rows[1];
        copy = rows.Pick(std::vector<int>{0});
        EXPECT_EQ(kept.Block(), copy[0].Block());  // one block, shared, no copy of the text
        RowStore second(rows);
        rows.clear();
        EXPECT_EQ(Contents(second), (std::vector<Strings>{{"x", "1"}, {"y", "2"}}));
    }
    EXPECT_EQ(Plain(kept.ViewCells()), (Strings{"y", "2"}));
    EXPECT_EQ(Contents(copy), (std::vector<Strings>{{"x", "1"}}));
}

// A large table's blocks are emptied on several threads as it goes: only those it held last,
// never one that a pick of it still reads, packed or read from a file.
TEST(RowStore, ALargeTableGoesWithoutEmptyingTheBlocksOthersHold) {
    const std::string cell(std::size_t{1} << 20, 'c');  // blocks large enough to be emptied
    std::vector<Strings> all;
    RowStore kept;
    {
        RowStore rows;
        for (std::size_t b = 0; b < 6; ++b) {
            const std::string number = std::to_string(b);
            rows.AppendBlock(LinesBlock(number + "," + cell + "\n").Get());
            all.push_back({number, cell});
        }
        PackedRows packed;
        for (std::size_t b = 0; b < 3; ++b) {
            packed.AddCell(cell);
            packed.AddCell(std::to_string(b));
            packed.EndRow(AssocVector{static_cast<unsigned int>(b)});
        }
        rows.Append(packed.Finish());
        for (std::size_t b = 0; b < 3; ++b) all.push_back({cell, std::to_string(b)});
        ASSERT_EQ(Contents(rows), all);
        kept = rows.Pick(std::vector<int>{0, 5, 7});
    }
    EXPECT_EQ(Contents(kept), (std::vector<Strings>{all[0], all[5], all[7]}));
    EXPECT_EQ(kept.AssocsOf(2), AssocVector{1});
}

TEST(PackedRows, FillsAsManyBlocksAsTheTextNeeds) {
    // More text than one packed block holds, so rows land in several blocks.
    const std::string cell(100000, 'c');
    PackedRows packed;
    constexpr std::size_t kRows = 100;
    for (std::size_t r = 0; r < kRows; ++r) {
        packed.AddCell(std::to_string(r));
        packed.AddCell(cell);
        packed.EndRow(r == kRows - 1 ? AssocVector{9} : CellBlock::NoAssocs());
    }
    const RowStore rows = packed.Finish();
    ASSERT_EQ(rows.size(), kRows);
    EXPECT_NE(rows[0].Block(), rows[kRows - 1].Block());
    for (std::size_t r = 0; r < kRows; ++r) {
        ASSERT_EQ(rows.CellsOf(r).size(), 2u);
        EXPECT_EQ(rows.CellsOf(r).Bytes(0), std::to_string(r));
        EXPECT_EQ(rows.CellsOf(r).Bytes(1), cell);
    }
    EXPECT_EQ(rows.AssocsOf(kRows - 1), AssocVector{9});
    EXPECT_TRUE(rows.AssocsOf(0).empty());
}

// A block of `rows` lines "<row>,<tag>" as the reader makes them.
CellBlock::Ref NumberedLines(std::size_t first, std::size_t rows, const char* tag) {
    std::string text;
    for (std::size_t r = first; r < first + rows; ++r) {
        text += std::to_string(r);
        text += ',';
        text += tag;
        text += '\n';
    }
    return LinesBlock(text);
}

// Picks on the host's threads are cut into parts at range edges and joined: whatever the edges,
// the rows are the serial pick's, in the order given.
TEST(RowStore, APickOnSeveralThreadsGivesTheRowsOfAPickOnOne) {
    RowStore rows;
    for (std::size_t b = 0; b < 5; ++b) rows.AppendBlock(NumberedLines(b * 37, 37, "x").Get());
    rows.Append(RowObjectProxyData());  // a row without cells between blocks
    rows.AppendBlock(NumberedLines(185, 40, "y").Get());
    const int count = static_cast<int>(rows.size());
    std::vector<std::vector<int>> orders(4);
    for (int r = 0; r < count; ++r) orders[0].push_back(r);                 // all, in order
    for (int r = count - 1; r >= 0; r -= 3) orders[1].push_back(r);         // backwards, apart
    for (int r = 0; r < count; r += 2) orders[2].push_back(r);              // every other
    for (int r = 0; r < count; ++r) orders[3].push_back((r * 17) % count);  // scattered
    orders[3].push_back(0);                                                 // and a repeat
    const std::size_t threads = System::Parallel::SetThreads(4);
    for (const std::size_t smallest : {1, 2, 7, 64, 1000}) {
        for (const std::vector<int>& order : orders) {
            System::Parallel::SetThreads(1);
            const std::vector<Strings> serial = Contents(rows.Pick(order));
            System::Parallel::SetThreads(4);
            const std::size_t before = Zavrel::Testing::SetSmallestRange(smallest);
            const RowStore picked = rows.Pick(order);
            Zavrel::Testing::SetSmallestRange(before);
            EXPECT_EQ(Contents(picked), serial) << "ranges of " << smallest;
            ASSERT_EQ(picked.size(), order.size());
            for (std::size_t k = 0; k < order.size(); k += 11) {
                EXPECT_EQ(Plain(picked.CellsOf(k)),
                          Plain(rows.CellsOf(static_cast<std::size_t>(order[k]))));
            }
        }
    }
    System::Parallel::SetThreads(threads);
}

}  // namespace
}  // namespace Zavrel::Table
