// Reading a table file in pieces on several threads gives what reading it whole on one thread
// gives: the same header, rows, message and log lines, and the same facts of the reading,
// wherever the piece edges fall; and the facts count the lines and cells the reader made.

#include <gtest/gtest.h>

#include <map>
#include <plovdex/no/ind/Table_Utilities.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/LogCapture.hpp>
#include <plovdex_test/ReadFactsText.hpp>
#include <plovdex_test/ReadingCuts.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <vector>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

using Testing::Plain;
using Testing::Strings;

struct Reading {
    bool read = false;
    std::string message;
    Strings columns;
    std::vector<Strings> rows;
    std::vector<std::string> log;
    std::string facts;  // of the reading, in words
    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& r, std::ostream* os) {
    *os << (r.read ? "read" : "not read") << " '" << r.message << "' columns "
        << ::testing::PrintToString(r.columns) << " rows " << ::testing::PrintToString(r.rows)
        << " log " << ::testing::PrintToString(r.log) << "\nfacts " << r.facts;
}

// The facts count what the reader made: a line for the header and each row, and as many
// lines of each number of cells as the table has.
void ExpectFactsOfTheTable(const Files::ReadFacts& facts, const TableObjectProxyData& table) {
    const auto rows = table.GetRowsStrings();
    std::map<std::size_t, std::uint64_t> cells;
    if (facts.lines != 0) ++cells[table.GetColumns().size()];
    for (const UStringVector& row : rows) ++cells[row.size()];
    EXPECT_EQ(facts.lines, rows.size() + (facts.lines != 0 ? 1 : 0));
    EXPECT_EQ(facts.cells_per_line, cells);
    EXPECT_EQ(facts.header_cells, table.GetColumns().size());
}

Reading Read(const std::string& path, std::size_t threads, std::size_t piece_bytes) {
    const std::size_t threads_before = System::Parallel::SetThreads(threads);
    const std::size_t pieces_before = Zavrel::Testing::SetLineChunkBytes(piece_bytes);
    Reading reading;
    TableObjectProxyData table;
    UString message;
    {
        PlovdexTest::LogCapture log;
        const bool tabs = path.size() > 4 && path.substr(path.size() - 4) == ".tsv";
        PlovdexTest::KeptFacts kept(tabs ? '\t' : ',');
        reading.read = Utilities::ReadCSVTSVTable(UString(path), table, message);
        reading.log = log.Lines();
        EXPECT_EQ(kept.ended.size(), 1u);
        reading.facts = PlovdexTest::Described(kept.facts);
        if (reading.read) ExpectFactsOfTheTable(kept.facts, table);
    }
    Zavrel::Testing::SetLineChunkBytes(pieces_before);
    System::Parallel::SetThreads(threads_before);
    reading.message = message.str();
    reading.columns = Plain(table.GetColumns());
    for (const UStringVector& cells : table.GetRowsStrings()) reading.rows.push_back(Plain(cells));
    return reading;
}

struct PieceCase {
    const char* name;
    const char* file;
    std::string bytes;
    std::size_t rows;  // what the whole reading gives, so that the reference is checked too
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class ChunkedReading : public ::testing::TestWithParam<PieceCase> {
protected:
    void SetUp() override { System::L10N::SetLanguage("en"); }
    void TearDown() override { System::L10N::SetLanguage(""); }
};

TEST_P(ChunkedReading, GivesWhatTheWholeFileReadOnOneThreadGives) {
    const PieceCase& c = GetParam();
    PlovdexTest::TempDirectory dir;
    const std::string path = (dir.Root() / c.file).string();
    PlovdexTest::WriteBytes(path, c.bytes);
    const Reading whole = Read(path, 1, 1 << 20);
    EXPECT_EQ(whole.rows.size(), c.rows);
    // Pieces of a few bytes put an edge at every place in the file: a line end at an edge, a
    // CRLF split between pieces, a line across many pieces; 0 is the reader's own choice.
    PlovdexTest::ForEachCut(PlovdexTest::SweptPieceSizes(), {1, 2, 4, 5, 0},
                            [&](std::size_t piece_bytes, std::size_t threads) {
                                EXPECT_EQ(Read(path, threads, piece_bytes), whole)
                                    << "pieces of " << piece_bytes << " bytes on " << threads
                                    << " threads";
                            });
}

INSTANTIATE_TEST_SUITE_P(
    PieceEdges, ChunkedReading,
    ::testing::Values(PieceCase{"Lf", "t.csv", "id,name\n1,ab\n2,\n3,cd,\n", 3},
                      PieceCase{"Crlf", "t.csv", "id,name\r\n1,ab\r\n\r\n2,c d\r\n", 3},
                      PieceCase{"ByteOrderMark", "t.csv", "\xEF\xBB\xBFid,v\n1,2\n3,4\n", 2},
                      PieceCase{"Tsv", "t.tsv", "a\tb\n1,5\t2\n\t\n", 2},
                      PieceCase{"EmptyLastLine", "t.csv", "id\n1\n2\n\n", 3},
                      PieceCase{"NoLineEndAtTheEnd", "t.csv", "id\n1\n22", 2},
                      PieceCase{"HeaderOnly", "t.csv", "id,v\n", 0},
                      PieceCase{"LongLine", "t.csv", "id\n" + std::string(40, 'x') + "\n1\n", 2},
                      // Logged once, with the line's number in the whole file.
                      PieceCase{"Latin1LineInALatePiece", "t.csv",
                                "id,v\n1,a\n2,b\n3,c\n4,d\n5,e\n6,na\xEFve\n7,f\n8,\xE9t\xE9\n", 8},
                      PieceCase{"Utf16", "t.csv",
                                PlovdexTest::Utf16LeFile(u"id,v\r\n1,\u00C4\r\n2,\U0001F600\n"), 2},
                      PieceCase{"RaggedRowsAQuotedCommaAndALatin1Line", "t.csv",
                                "id,name,qty\n1,bolt,5\n2,\"a, b\",3\n3,caf\xE9,4\r\n4,x\n", 4},
                      PieceCase{"Utf16WithALoneSurrogate", "t.csv",
                                PlovdexTest::Utf16LeFile(u"A,B\n1,x\n2,\xD800y\n3,z\n"), 3},
                      // The header is checked before any piece is read.
                      PieceCase{"RepeatedHeaderName", "t.csv", "a,a\n1,2\n3,4\n", 0}),
    Testing::CaseName);

TEST_F(ChunkedReading, AFileSmallerThanAPieceIsOnePiece) {
    PlovdexTest::TempDirectory dir;
    const std::string path = (dir.Root() / "small.csv").string();
    PlovdexTest::WriteBytes(path, "a,b\n1,2\n");
    const Reading reading = Read(path, 4, 0);
    EXPECT_TRUE(reading.read);
    EXPECT_EQ(reading.columns, (Strings{"a", "b"}));
    EXPECT_EQ(reading.rows, (std::vector<Strings>{{"1", "2"}}));
}

}  // namespace
}  // namespace Zavrel::Table
