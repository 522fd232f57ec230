// Rows read from a table file know their file, line and the byte offset of the line in the
// file, in every encoding and wherever the reading's piece edges fall; rows picked, copied or
// taken one by one keep it, and rows made from texts have none.

#include <gtest/gtest.h>

#include <plovdex/no/ind/Table_RowStore.hpp>
#include <plovdex/no/ind/Table_Utilities.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/LogCapture.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <vector>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

// The table file's bytes, and how a row's first cell (a mark of its own) is written in them.
struct SourceCase {
    const char* name;
    const char* file;
    std::string bytes;
    std::string (*encode)(const std::string& ascii);
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

std::string AsIs(const std::string& ascii) { return ascii; }

std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
}

std::string Utf16Be(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) out += std::string{'\0', c};
    return out;
}

TableObjectProxyData ReadFile(const std::string& path, std::size_t threads,
                              std::size_t piece_bytes) {
    const std::size_t threads_before = System::Parallel::SetThreads(threads);
    const std::size_t pieces_before = Zavrel::Testing::SetLineChunkBytes(piece_bytes);
    TableObjectProxyData table;
    UString message;
    {
        PlovdexTest::LogCapture log;  // the Latin-1 and UTF-16 cases log, as they should
        EXPECT_TRUE(Utilities::ReadCSVTSVTable(UString(path), table, message)) << message.str();
    }
    Zavrel::Testing::SetLineChunkBytes(pieces_before);
    System::Parallel::SetThreads(threads_before);
    return table;
}

class RowSources : public ::testing::TestWithParam<SourceCase> {};

// Every data row's first cell is "r<N>" and starts its line, so the line's offset is where a
// search of the raw file finds the mark, written as the file writes it.
TEST_P(RowSources, EachRowKnowsItsFileLineAndTheOffsetOfItsLineInTheRawFile) {
    const SourceCase& c = GetParam();
    PlovdexTest::TempDirectory dir;
    const std::string path = (dir.Root() / c.file).string();
    PlovdexTest::WriteBytes(path, c.bytes);
    for (const std::size_t threads : {1u, 3u}) {
        for (const std::size_t piece_bytes : {1u, 3u, 7u, 64u, 1u << 20}) {
            const TableObjectProxyData table = ReadFile(path, threads, piece_bytes);
            const RowStore& rows = table.ViewRows();
            ASSERT_GT(rows.size(), 0u);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::string mark = "r" + std::to_string(i + 1);
                const std::optional<Rule::RowSource> source = rows.SourceOf(i);
                ASSERT_TRUE(source.has_value()) << mark;
                EXPECT_EQ(source->file.str(), path);
                EXPECT_EQ(source->line, i + 2) << mark << ", the header being line 1";
                EXPECT_EQ(source->byte, c.bytes.find(c.encode(mark + ",")))
                    << mark << " in pieces of " << piece_bytes << " on " << threads << " threads";
                EXPECT_EQ(rows[i].GetSource(), source);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, RowSources,
    ::testing::Values(
        SourceCase{"Lf", "t.csv", "id,v\nr1,a\nr2,b\nr3,\nr4,d", AsIs},
        SourceCase{"Crlf", "t.csv", "id,v\r\nr1,a\r\nr2,bb\r\nr3,\r\n", AsIs},
        SourceCase{"Utf8ByteOrderMark", "t.csv", "\xEF\xBB\xBFid,v\nr1,\xC3\xA4\nr2,b\n", AsIs},
        SourceCase{"Tsv", "t.tsv", "id\tv\nr1,\tx\nr2,\ty\n", AsIs},
        // Lines read as ISO-8859-1 grow in the text: their offsets are their original bytes'.
        SourceCase{"Latin1Lines", "t.csv",
                   "id,v\nr1,na\xEFve\nr2,\xE9t\xE9\xE9\nr3,\xC3\xA4\nr4,\xFF\xFE\xFD\n", AsIs},
        SourceCase{"Utf16LeWithByteOrderMark", "t.csv",
                   PlovdexTest::Utf16LeFile(u"id,v\r\nr1,\u00C4\r\nr2,\U0001F600\nr3,x\n"),
                   Utf16Le},
        SourceCase{"Utf16BeWithoutByteOrderMark", "t.csv", Utf16Be("id,v\nr1,a\nr2,\nr3,c\n"),
                   Utf16Be},
        // A lone high surrogate is read as one replacement character, one code unit.
        SourceCase{"Utf16LoneSurrogate", "t.csv",
                   "\xFF\xFE" + Utf16Le("id,v\nr1,x\nr2,") + std::string("\x00\xD8", 2) +
                       Utf16Le("y\nr3,z\n"),
                   Utf16Le}),
    Testing::CaseName);

TEST(RowSourcesKept, PickedCopiedAndSingleRowsKeepTheirSourcesAndMadeRowsHaveNone) {
    PlovdexTest::TempDirectory dir;
    const std::string path = (dir.Root() / "t.csv").string();
    PlovdexTest::WriteBytes(path, "id\nr1\nr2\nr3\nr4\n");
    const TableObjectProxyData table = ReadFile(path, 2, 4);
    const RowStore& rows = table.ViewRows();
    const auto line_of = [](const std::optional<Rule::RowSource>& source) {
        return source ? static_cast<int>(source->line) : 0;
    };

    // What a filter and a grouping keep.
    const std::vector<int> picks{3, 0, 2};
    const RowStore picked = rows.Pick(picks);
    EXPECT_EQ(line_of(picked.SourceOf(0)), 5);
    EXPECT_EQ(line_of(picked.SourceOf(1)), 2);
    EXPECT_EQ(line_of(picked.SourceOf(2)), 4);
    EXPECT_EQ(picked.SourceOf(0)->byte, 12u);

    const RowStore copied(picked);
    EXPECT_EQ(line_of(copied.SourceOf(2)), 4);

    RowObjectProxyData row = rows[1];
    EXPECT_EQ(line_of(row.GetSource()), 3);
    // A row whose cells are set is a new row: it came from nowhere.
    row.SetCells(Testing::Texts({"new"}));
    EXPECT_FALSE(row.GetSource().has_value());

    // Rows made from texts, as Construct Table and Add Row make them.
    const TableObjectProxyData made = Testing::BuiltTable({"id"}, {{"a"}, {"b"}});
    EXPECT_FALSE(made.ViewRows().SourceOf(0).has_value());
    RowStore mixed(made.ViewRows());
    mixed.Append(rows[3]);
    EXPECT_FALSE(mixed.SourceOf(1).has_value());
    EXPECT_EQ(line_of(mixed.SourceOf(2)), 5);
}

TEST(RowSourcesKept, ARowGivenASourceKeepsItsCellsAndTags) {
    RowObjectProxyData row(Testing::Texts({"a", "b"}));
    row.SetAssocs(AssocVector{7});
    row.SetSource(Rule::RowSource{UString("data/t.csv"), 12, 340});
    EXPECT_EQ(row.GetSource(), (Rule::RowSource{UString("data/t.csv"), 12, 340}));
    EXPECT_EQ(Testing::Plain(row.GetCells()), (Testing::Strings{"a", "b"}));
    EXPECT_EQ(row.GetAssocs(), AssocVector{7});
    // Even a row without cells or tags keeps a source it was given.
    RowObjectProxyData empty;
    empty.SetSource(Rule::RowSource{UString("t.csv"), 2, 4});
    EXPECT_EQ(empty.GetSource()->line, 2u);
}

}  // namespace
}  // namespace Zavrel::Table
