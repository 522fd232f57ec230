// Reading the rest of a file in chunks of whole lines: whatever the chunk size, the lines, their
// decoding and the log lines are those of reading line by line.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <plovdex_test/ReadFactsText.hpp>
#include <plovdex_test/ReadingCuts.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/files/Files.hpp>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/files/ReadFacts.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "SysTestSupport.hpp"

namespace {

using PlovdexTest::Described;
using PlovdexTest::KeptFacts;
using Zavrel::UString;
using Zavrel::Files::LineChunk;
using Zavrel::Files::ReadFacts;
using Zavrel::SysTest::LogCapture;
using Zavrel::SysTest::TempDirectory;
using Zavrel::SysTest::WriteBytes;

struct Reading {
    std::vector<std::string> lines;
    std::vector<std::string> log;
    int end_code = 0;
    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& r, std::ostream* os) {
    *os << r.lines.size() << " lines (end " << r.end_code << "):";
    for (const std::string& line : r.lines) *os << " [" << line << "]";
    for (const std::string& line : r.log) *os << "\n  log: " << line;
}

// Gathers the chunks by number, which must count them in order.
class GatheredChunks final : public Zavrel::Files::LineChunkConsumer {
public:
    void Take(std::size_t index, LineChunk& chunk) override {
        EXPECT_EQ(index, m_chunks.size());
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < chunk.Count(); ++i) lines.emplace_back(chunk.Line(i));
        m_chunks.emplace(index, std::move(lines));
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::size_t expected = 0;
        for (const auto& [index, chunk] : m_chunks) {
            EXPECT_EQ(index, expected++) << "chunk numbers leave a gap";
            lines.insert(lines.end(), chunk.begin(), chunk.end());
        }
        return lines;
    }

private:
    std::map<std::size_t, std::vector<std::string>> m_chunks;
};

// The file's lines: `first` of them one by one, then, when `chunked`, the rest in chunks.
Reading Read(const std::string& path, std::size_t first, bool chunked) {
    Reading reading;
    LogCapture log;
    int handle = -1;
    EXPECT_EQ(
        CFI_open_file(path.c_str(), CFI_ACCESS_READ, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle), 0);
    UString line;
    for (std::size_t i = 0;
         (!chunked || i < first) && (reading.end_code = CFI_read_line(handle, line)) == 0; ++i) {
        reading.lines.emplace_back(line.view());
    }
    if (chunked && reading.end_code == 0) {
        GatheredChunks chunks;
        reading.end_code = CFI_read_line_chunks(handle, chunks);
        if (reading.end_code == 0) reading.end_code = -1;  // as line by line: then at the end
        const std::vector<std::string> rest = chunks.Lines();
        reading.lines.insert(reading.lines.end(), rest.begin(), rest.end());
        EXPECT_EQ(CFI_read_line(handle, line), -1) << "the file is at its end after the chunks";
    }
    CFI_close_file(&handle, 0);
    reading.log = log.Lines();
    return reading;
}

struct ChunkCase {
    const char* what;
    std::string bytes;
};

class LineChunkReadingTest : public testing::TestWithParam<ChunkCase> {};

TEST_P(LineChunkReadingTest, GivesTheLinesAndLogLinesOfReadingLineByLine) {
    TempDirectory dir;
    const std::string path = dir.Path("t.csv");
    WriteBytes(path, GetParam().bytes);
    const Reading expected = Read(path, 0, false);
    // Pieces of a byte or two put a piece edge at every place in the text, CRLFs and UTF-16
    // code units included; large ones hold the file whole. The pieces are read on one thread
    // or several.
    PlovdexTest::ForEachCut({1, 2, 3, 5, 8, 4096}, {1, 3},
                            [&](std::size_t piece_bytes, std::size_t threads) {
                                for (const std::size_t first : {0u, 1u, 2u}) {
                                    EXPECT_EQ(Read(path, first, true), expected)
                                        << "pieces of " << piece_bytes << " bytes after " << first
                                        << " lines on " << threads << " threads";
                                }
                            });
}

INSTANTIATE_TEST_SUITE_P(
    ChunkEdges, LineChunkReadingTest,
    testing::Values(
        ChunkCase{"LF", "id,v\n1,2\n3,4\n"}, ChunkCase{"CRLF", "id,v\r\n1,2\r\n3,4\r\n"},
        ChunkCase{"CR before CRLF and lone CRs", "a\r\r\nb\rc\n\r"},
        ChunkCase{"last line without a line end", "id\n1\n2"},
        ChunkCase{"empty last line", "id\n1\n\n"}, ChunkCase{"blank lines", "\n\n\r\n\n"},
        ChunkCase{"empty file", ""}, ChunkCase{"byte order mark", "\xEF\xBB\xBFid,v\n1,2\n"},
        ChunkCase{"a line longer than many chunks", "id\n" + std::string(50, 'x') + "\n1\n"},
        ChunkCase{"ISO-8859-1 line late in the file",
                  "id\n1\n2\n3\n4\n5\n6\n7\n8\nna\xEFve\n9\nfa\xE7"
                  "ade\n"},
        ChunkCase{"ISO-8859-1 header", "n\xE9\n1\n\xFF\n"},
        ChunkCase{"UTF-8 beside ISO-8859-1", "\xC3\xA9\n\xE9\n\xC3\xA9\n"},
        ChunkCase{"UTF-16", PlovdexTest::Utf16LeFile(u"id,v\r\n1,\u00C4\r\n2,\U0001F600\n")},
        ChunkCase{"UTF-16 with an unpaired surrogate late",
                  PlovdexTest::Utf16LeFile(u"id\n1\n2\n3\nx\xD800y\n4\n\xDC00\n")}),
    Zavrel::SysTest::NameByWhat());

// The facts of reading a file: `first` lines one by one, then, when `chunked`, the rest in
// chunks.
std::string FactsOfReading(const std::string& path, std::size_t first, bool chunked,
                           std::vector<std::string> glanced = {}) {
    KeptFacts kept(',', false, std::move(glanced));
    Read(path, first, chunked);
    EXPECT_EQ(kept.asked, 1);
    EXPECT_EQ(kept.ended, std::vector<int>{0});
    return Described(kept.facts);
}

// The facts of a reading are those of reading the file line by line, however the chunks cut
// it in pieces and on however many threads they are read.
TEST_P(LineChunkReadingTest, TheFactsOfTheReadingAreTheSameHoweverItIsCut) {
    TempDirectory dir;
    const std::string path = dir.Path("t.csv");
    WriteBytes(path, GetParam().bytes);
    // The glance at a column sees its cells however the lines are cut.
    const std::vector<std::string> glanced = {"v", "n\xC3\xA9", "B"};
    const std::string expected = FactsOfReading(path, 0, false, glanced);
    PlovdexTest::ForEachCut(PlovdexTest::SweptPieceSizes(), {1, 2, 4, 0},
                            [&](std::size_t piece_bytes, std::size_t threads) {
                                for (const std::size_t first : {0u, 1u, 2u}) {
                                    EXPECT_EQ(FactsOfReading(path, first, true, glanced), expected)
                                        << "pieces of " << piece_bytes << " bytes after " << first
                                        << " lines on " << threads << " threads";
                                }
                            });
}

struct FactsCase {
    const char* what;
    std::string bytes;
    std::string facts;
};

void PrintTo(const FactsCase& c, std::ostream* os) { *os << c.what; }

class ReadFactsTest : public testing::TestWithParam<FactsCase> {};

// What the facts say of suspect lines: their line, where they start in the file, their cells,
// the line as read.
TEST_P(ReadFactsTest, NameEverySuspectLineWithItsPlace) {
    TempDirectory dir;
    const std::string path = dir.Path("t.csv");
    WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(FactsOfReading(path, 1, true, {"qty"}), GetParam().facts);
}

INSTANTIATE_TEST_SUITE_P(
    Suspects, ReadFactsTest,
    testing::Values(
        FactsCase{"ragged rows, a quoted comma and an ISO-8859-1 line",
                  "id,name,qty\n1,bolt,5\n2,\"a, b\",3\n3,caf\xE9,4\r\n4,x\n5,y,6,7\n",
                  "lines 6, header 3 cells, cells: 2x1 3x3 4x2, quotes 1, other separator 0, "
                  "latin1 1, replaced 0 in 0, LF 5, CRLF 1, ragged 3, split quotes 1\n"
                  "  line 3 at 21: kinds 3, 4 cells [2,\"a, b\",3] quote at field 1 [\"a, b\"] "
                  "became 2\n"
                  "  line 4 at 32: kinds 4, 3 cells [3,caf\xC3\xA9,4]\n"
                  "  line 5 at 42: kinds 1, 2 cells [4,x]\n"
                  "  line 6 at 46: kinds 1, 4 cells [5,y,6,7]\n"
                  "  column 2: 4 cells, 1 not starting with a digit: line 3 [ b\"]"},
        FactsCase{"the trailing field and empty lines", "a,b,\n1,2, \n\n3,\t\n \n4,5",
                  "lines 6, header 2 cells, cells: 0x2 2x4, quotes 0, other separator 1, "
                  "latin1 0, replaced 0 in 0, LF 5, CRLF 0, unended, ragged 2, split quotes 0\n"
                  "  line 3 at 11: kinds 1, 0 cells []\n"
                  "  line 5 at 16: kinds 1, 0 cells [ ]"},
        FactsCase{"a glance at a column", "id,qty\n1,5\n2, 7\n3,n/a\n4\n5,-3\n6,12",
                  "lines 7, header 2 cells, cells: 1x1 2x6, quotes 0, other separator 0, "
                  "latin1 0, replaced 0 in 0, LF 6, CRLF 0, unended, ragged 1, split quotes 0\n"
                  "  line 5 at 22: kinds 1, 1 cells [4]\n"
                  "  column 1: 5 cells, 3 not starting with a digit: line 3 [ 7] line 4 [n/a] "
                  "line 6 [-3]"},
        // The bytes of a UTF-16 file: two for every code unit before the line.
        FactsCase{"UTF-16 with an unpaired surrogate",
                  PlovdexTest::Utf16LeFile(u"A,B\n1,x\n2,\xD800y\n3,z\n"),
                  "lines 4, header 2 cells, cells: 2x4, quotes 0, other separator 0, latin1 0, "
                  "replaced 1 in 1, LF 4, CRLF 0, ragged 0, split quotes 0\n"
                  "  line 3 at 18: kinds 8, 2 cells [2,\xEF\xBF\xBDy]"}),
    Zavrel::SysTest::NameByWhat());

// Without all suspects asked for, the first few of each kind are kept, and all are counted.
TEST(ReadFactsWatchTest, KeepsEverySuspectLineOnlyWhenAskedTo) {
    TempDirectory dir;
    const std::string path = dir.Path("t.csv");
    std::string bytes = "id,v\n";
    for (int row = 1; row <= 40; ++row) bytes += row % 2 == 0 ? "1\n" : "1,caf\xE9\n";
    WriteBytes(path, bytes);
    for (const bool all : {false, true}) {
        KeptFacts kept(',', all);
        Read(path, 1, true);
        EXPECT_EQ(kept.facts.ragged_lines, 20u);
        EXPECT_EQ(kept.facts.latin1_lines, 20u);
        EXPECT_EQ(kept.facts.suspects.size(), all ? 40u : 2 * ReadFacts::kFirstSuspects);
        EXPECT_EQ(kept.facts.suspects.front().line, 2u);
        EXPECT_EQ(kept.facts.suspects.front().byte, 5u);
    }
}

// A file larger than the first read is read in pieces at once on several threads: the facts
// count every line, the ones that cross pieces among them, each once.
TEST(ReadFactsWatchTest, CountsAFileReadInPiecesOnSeveralThreads) {
    TempDirectory dir;
    const std::string path = dir.Path("big.csv");
    std::string bytes = "id,name\n";
    std::uint64_t lines = 1, latin1 = 0, crlf = 0;
    for (int row = 0; bytes.size() < (std::size_t{3} << 20); ++row, ++lines) {
        const bool odd = row % 7 == 0;
        bytes += std::to_string(row) + (odd ? ",caf\xE9\r\n" : ",bolt\n");
        latin1 += odd ? 1 : 0;
        crlf += odd ? 1 : 0;
    }
    bytes += "last";
    ++lines;
    WriteBytes(path, bytes);
    const std::size_t threads_before = Zavrel::System::Parallel::SetThreads(3);
    for (const std::size_t piece_bytes : {std::size_t{4093}, std::size_t{1} << 20}) {
        const std::size_t previous = Zavrel::Testing::SetLineChunkBytes(piece_bytes);
        KeptFacts kept;
        Read(path, 1, true);
        Zavrel::Testing::SetLineChunkBytes(previous);
        SCOPED_TRACE(testing::Message() << "pieces of " << piece_bytes);
        EXPECT_EQ(kept.ended, std::vector<int>{0});
        EXPECT_EQ(kept.facts.lines, lines);
        EXPECT_EQ(kept.facts.latin1_lines, latin1);
        EXPECT_EQ(kept.facts.crlf_lines, crlf);
        EXPECT_EQ(kept.facts.ragged_lines, 1u);  // "last"
        EXPECT_TRUE(kept.facts.last_line_unended);
        ASSERT_FALSE(kept.facts.suspects.empty());
        EXPECT_EQ(kept.facts.suspects[1].byte, bytes.find("7,caf"));
    }
    Zavrel::System::Parallel::SetThreads(threads_before);
}

// A file larger than the first read, its pieces walked for their lines alone or for their facts
// too: either way the lines, their decoding and the log line are those of reading line by line.
// ISO-8859-1 lines, some opening with their byte that is not ASCII, lie among UTF-8 and quoted
// lines, so that each piece's first such line falls anywhere within the walk's blocks.
TEST(LineChunkReadingTest, PiecesGiveTheLinesOfReadingLineByLineWithOrWithoutFacts) {
    TempDirectory dir;
    const std::string path = dir.Path("big.csv");
    std::string bytes = "id,name\n";
    for (int row = 0; bytes.size() < (std::size_t{3} << 20); ++row) {
        const std::string id = std::to_string(row);
        if (row % 5 == 0) {
            bytes += "\xE9" + id + ",x\n";
        } else if (row % 5 == 2) {
            bytes += id + ",caf\xE9\r\n";
        } else if (row % 13 == 1) {
            bytes += id + ",\"a\"\n";
        } else if (row % 17 == 4) {
            bytes += id + ",\xC3\xA9\n";
        } else {
            bytes += id + ",bolt\n";
        }
    }
    WriteBytes(path, bytes);
    const Reading expected = Read(path, 0, false);
    const std::size_t threads_before = Zavrel::System::Parallel::SetThreads(3);
    for (const std::size_t piece_bytes : {std::size_t{4093}, std::size_t{1} << 20}) {
        const std::size_t previous = Zavrel::Testing::SetLineChunkBytes(piece_bytes);
        for (const bool facts : {false, true}) {
            std::optional<KeptFacts> kept;
            if (facts) kept.emplace();
            EXPECT_EQ(Read(path, 1, true), expected)
                << "pieces of " << piece_bytes << (facts ? " with facts" : "");
        }
        Zavrel::Testing::SetLineChunkBytes(previous);
    }
    Zavrel::System::Parallel::SetThreads(threads_before);
}

// A table of three lines, open for reading (-1 when it could not be opened).
int OpenSmallTable(TempDirectory& dir) {
    const std::string path = dir.Path("t.csv");
    WriteBytes(path, "id\n1\n2\n");
    int handle = -1;
    CFI_open_file(path.c_str(), CFI_ACCESS_READ, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle);
    return handle;
}

// A consumer's exception ends the reading, and the watch is told so.
TEST(ReadFactsWatchTest, IsToldWhenTheConsumersExceptionEndsTheReading) {
    class Refusing final : public Zavrel::Files::LineChunkConsumer {
    public:
        void Take(std::size_t, LineChunk&) override { throw std::runtime_error("full"); }
    };
    TempDirectory dir;
    KeptFacts kept;
    int handle = OpenSmallTable(dir);
    ASSERT_GE(handle, 0);
    Refusing refusing;
    EXPECT_THROW(CFI_read_line_chunks(handle, refusing), std::runtime_error);
    EXPECT_EQ(kept.ended, std::vector<int>{ECANCELED});
    CFI_close_file(&handle, 0);
}

// A file closed before its end: the facts are of part of it.
TEST(ReadFactsWatchTest, IsToldWhenTheFileIsClosedBeforeItsEnd) {
    TempDirectory dir;
    KeptFacts kept;
    int handle = OpenSmallTable(dir);
    ASSERT_GE(handle, 0);
    UString line;
    EXPECT_EQ(CFI_read_line(handle, line), 0);
    EXPECT_TRUE(kept.ended.empty());
    CFI_close_file(&handle, 0);
    EXPECT_EQ(kept.ended, std::vector<int>{ECANCELED});
    EXPECT_EQ(kept.facts.lines, 1u);
}

TEST(LineChunkReadingFailureTest, AFailedReadIsReportedNotTakenForTheEnd) {
    // A file that opens but whose first page cannot be read.
    LogCapture log;
    KeptFacts kept;
    int handle = -1;
    ASSERT_EQ(
        CFI_open_file("/proc/self/mem", CFI_ACCESS_READ, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle),
        0);
    GatheredChunks chunks;
    EXPECT_EQ(CFI_read_line_chunks(handle, chunks), EIO);
    EXPECT_TRUE(chunks.Lines().empty());
    // The watch learns that the reading failed.
    EXPECT_EQ(kept.ended, std::vector<int>{EIO});
    CFI_close_file(&handle, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("CFI_read_line: reading '/proc/self/mem' failed"),
              std::string::npos);
}

TEST(LineChunkReadingFailureTest, AHandleNotOpenForReadingIsRefused) {
    GatheredChunks chunks;
    EXPECT_EQ(CFI_read_line_chunks(-1, chunks), EBADF);
}

}  // namespace
