// Reading a table file in pieces on several threads gives what reading it whole on one thread
// gives: the same header, rows, message and log lines, wherever the piece edges fall.

#include <gtest/gtest.h>

#include <plovdex/no/ind/Table_Utilities.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/LogCapture.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <vector>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/Parallel.hpp>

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
    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& r, std::ostream* os) {
    *os << (r.read ? "read" : "not read") << " '" << r.message << "' columns "
        << ::testing::PrintToString(r.columns) << " rows " << ::testing::PrintToString(r.rows)
        << " log " << ::testing::PrintToString(r.log);
}

Reading Read(const std::string& path, std::size_t threads, std::size_t piece_bytes) {
    const std::size_t threads_before = System::Parallel::SetThreads(threads);
    const std::size_t pieces_before = Files::SetLineChunkBytes(piece_bytes);
    Reading reading;
    TableObjectProxyData table;
    UString message;
    {
        PlovdexTest::LogCapture log;
        reading.read = Utilities::ReadCSVTSVTable(UString(path), table, message);
        reading.log = log.Lines();
    }
    Files::SetLineChunkBytes(pieces_before);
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
    // CRLF split between pieces, a line across many pieces.
    for (const std::size_t threads : {1u, 2u, 5u}) {
        for (const std::size_t piece_bytes : {1u, 2u, 3u, 4u, 5u, 7u, 16u}) {
            EXPECT_EQ(Read(path, threads, piece_bytes), whole)
                << "pieces of " << piece_bytes << " bytes on " << threads << " threads";
        }
    }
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
