// Reading the rest of a file in chunks of whole lines: whatever the chunk size, the lines, their
// decoding and the log lines are those of reading line by line.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/files/Files.hpp>
#include <zavrel/files/LineBytesWatch.hpp>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/system/Parallel.hpp>

#include "SysTestSupport.hpp"

namespace {

using Zavrel::UString;
using Zavrel::Files::LineChunk;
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
    for (const std::size_t threads : {1u, 3u}) {
        const std::size_t threads_before = Zavrel::System::Parallel::SetThreads(threads);
        for (const std::size_t chunk_bytes : {1u, 2u, 3u, 5u, 8u, 4096u}) {
            const std::size_t previous = Zavrel::Files::SetLineChunkBytes(chunk_bytes);
            for (const std::size_t first : {0u, 1u, 2u}) {
                EXPECT_EQ(Read(path, first, true), expected)
                    << "pieces of " << chunk_bytes << " bytes after " << first << " lines on "
                    << threads << " threads";
            }
            Zavrel::Files::SetLineChunkBytes(previous);
        }
        Zavrel::System::Parallel::SetThreads(threads_before);
    }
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

// Watches every reading, and keeps what it is shown, by offset.
class KeptLines final : public Zavrel::Files::LineBytesWatcher,
                        public Zavrel::Files::LineBytesWatch {
public:
    KeptLines() : m_previous(Zavrel::Files::SetLineBytesWatcher(this)) {}
    ~KeptLines() { Zavrel::Files::SetLineBytesWatcher(m_previous); }
    KeptLines(const KeptLines&) = delete;
    KeptLines& operator=(const KeptLines&) = delete;

    Zavrel::Files::LineBytesWatch* Watch(const struct stat&) noexcept override {
        ++asked;
        return this;
    }
    void Lines(std::uint64_t offset, std::string_view bytes) noexcept override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(parts.emplace(offset, std::string(bytes)).second) << "seen twice: " << offset;
    }
    void Ended(int status) noexcept override { ended.push_back(status); }

    /// The parts joined, when each starts where the one before ends; else a note of the gap.
    std::string Joined() const {
        std::string text;
        for (const auto& [offset, bytes] : parts) {
            if (offset != parts.begin()->first + text.size())
                return "(gap at " + std::to_string(offset) + ")";
            text += bytes;
        }
        return text;
    }
    std::uint64_t First() const { return parts.empty() ? 0 : parts.begin()->first; }

    int asked = 0;
    std::map<std::uint64_t, std::string> parts;
    std::vector<int> ended;

private:
    Zavrel::Files::LineBytesWatcher* m_previous;
    std::mutex m_mutex;
};

// A watch is shown every line the chunks hand out, once, as the file holds it (before a line
// that is not UTF-8 is read as ISO-8859-1), at its offset, however the file is cut in pieces.
TEST_P(LineChunkReadingTest, AWatchIsShownEveryLineHandedOutOnceAsRead) {
    TempDirectory dir;
    const std::string path = dir.Path("t.csv");
    const std::string& bytes = GetParam().bytes;
    WriteBytes(path, bytes);
    const bool utf8 = bytes.size() < 2 || (bytes[0] != 0 && bytes[1] != 0 && bytes[0] != '\xFF');
    for (const std::size_t threads : {1u, 3u}) {
        const std::size_t threads_before = Zavrel::System::Parallel::SetThreads(threads);
        for (const std::size_t chunk_bytes : {1u, 3u, 8u, 4096u}) {
            const std::size_t previous = Zavrel::Files::SetLineChunkBytes(chunk_bytes);
            for (const std::size_t first : {1u, 2u}) {
                SCOPED_TRACE(testing::Message() << "pieces of " << chunk_bytes << " bytes after "
                                                << first << " lines on " << threads << " threads");
                std::size_t lines = 0;
                KeptLines kept;
                const Reading reading = Read(path, first, true);
                if (reading.lines.size() <= first) {
                    // Nothing was left for the chunks, or they were never asked for.
                    EXPECT_EQ(kept.Joined(), "");
                    continue;
                }
                ASSERT_EQ(kept.asked, 1);
                EXPECT_EQ(kept.ended, std::vector<int>{0});
                const std::string seen = kept.Joined();
                for (const char c : seen) lines += c == '\n' ? 1 : 0;
                if (!seen.empty() && seen.back() != '\n') ++lines;
                EXPECT_EQ(lines, reading.lines.size() - first);
                // In a UTF-8 file, the rest of the file's bytes, from where they are at.
                if (utf8) {
                    EXPECT_EQ(seen, bytes.substr(kept.First()));
                }
            }
            Zavrel::Files::SetLineChunkBytes(previous);
        }
        Zavrel::System::Parallel::SetThreads(threads_before);
    }
}

// A file larger than the first read is read in pieces at once: the watch is shown them on
// the reading threads, and the lines that cross pieces on the caller's.
TEST(LineChunkWatchTest, IsShownAFileReadInPiecesOnSeveralThreads) {
    TempDirectory dir;
    const std::string path = dir.Path("big.csv");
    std::string bytes = "id,name\n";
    for (int row = 0; bytes.size() < (std::size_t{3} << 20); ++row) {
        bytes += std::to_string(row) + (row % 7 == 0 ? ",caf\xE9\r\n" : ",bolt\n");
    }
    bytes += "last";
    WriteBytes(path, bytes);
    const std::size_t threads_before = Zavrel::System::Parallel::SetThreads(3);
    for (const std::size_t piece_bytes : {std::size_t{4093}, std::size_t{1} << 20}) {
        const std::size_t previous = Zavrel::Files::SetLineChunkBytes(piece_bytes);
        KeptLines kept;
        const Reading reading = Read(path, 1, true);
        Zavrel::Files::SetLineChunkBytes(previous);
        EXPECT_EQ(kept.ended, std::vector<int>{0});
        EXPECT_EQ(kept.First(), 8u);
        EXPECT_EQ(kept.Joined(), bytes.substr(8)) << "pieces of " << piece_bytes;
    }
    Zavrel::System::Parallel::SetThreads(threads_before);
}

// A consumer's exception ends the reading, and the watch is told so.
TEST(LineChunkWatchTest, IsToldWhenTheConsumersExceptionEndsTheReading) {
    class Refusing final : public Zavrel::Files::LineChunkConsumer {
    public:
        void Take(std::size_t, LineChunk&) override { throw std::runtime_error("full"); }
    };
    TempDirectory dir;
    const std::string path = dir.Path("t.csv");
    WriteBytes(path, "id\n1\n2\n");
    KeptLines kept;
    int handle = -1;
    ASSERT_EQ(
        CFI_open_file(path.c_str(), CFI_ACCESS_READ, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle), 0);
    Refusing refusing;
    EXPECT_THROW(CFI_read_line_chunks(handle, refusing), std::runtime_error);
    EXPECT_EQ(kept.ended, std::vector<int>{ECANCELED});
    CFI_close_file(&handle, 0);
}

TEST(LineChunkReadingFailureTest, AFailedReadIsReportedNotTakenForTheEnd) {
    // A file that opens but whose first page cannot be read.
    LogCapture log;
    int handle = -1;
    ASSERT_EQ(
        CFI_open_file("/proc/self/mem", CFI_ACCESS_READ, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle),
        0);
    GatheredChunks chunks;
    KeptLines kept;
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
