// A chunk of lines knows where its lines lie in the file: each line's number and the offset of
// its first byte as the file holds it, whether the file is read in pieces or through a pipe,
// and whatever decoding made of its text.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>
#include <zavrel/files/Files.hpp>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "ScopedThreads.hpp"
#include "SysTestSupport.hpp"

namespace {

using Zavrel::UString;
using Zavrel::Files::LineChunk;
using Zavrel::SysTest::LogCapture;
using Zavrel::SysTest::TempDirectory;
using Zavrel::SysTest::WriteBytes;

struct Place {
    std::uint64_t line;
    std::uint64_t offset;
    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* os) { *os << "line " << p.line << " at " << p.offset; }

class Places final : public Zavrel::Files::LineChunkConsumer {
public:
    void Take(std::size_t /*index*/, LineChunk& chunk) override {
        for (std::size_t i = 0; i < chunk.Count(); ++i) {
            places.push_back({chunk.FirstLine() + i, chunk.FileOffsetOf(i)});
        }
    }
    std::vector<Place> places;
};

// Where each line starts in the raw bytes, found by looking for the line ends: after a byte
// order mark of `bom` bytes, in code units of `unit` bytes (LF as a little-endian unit).
std::vector<Place> LineStartsIn(const std::string& bytes, std::size_t bom, std::size_t unit) {
    std::vector<Place> starts;
    std::uint64_t line = 1;
    std::size_t start = bom;
    for (std::size_t at = bom; at + unit <= bytes.size(); at += unit) {
        if (bytes[at] == '\n' && (unit == 1 || bytes[at + 1] == '\0')) {
            starts.push_back({line++, start});
            start = at + unit;
        }
    }
    if (start < bytes.size()) starts.push_back({line, start});
    return starts;
}

// The places of the lines after the first `skipped` (read one by one) of `path`.
std::vector<Place> PlacesOf(const std::string& path, std::size_t skipped) {
    LogCapture log;  // ISO-8859-1 lines are logged
    int handle = -1;
    EXPECT_EQ(
        CFI_open_file(path.c_str(), CFI_ACCESS_READ, CFI_FILE_TYPE_CSV, CFI_MODE_TEXT, &handle), 0);
    UString line;
    for (std::size_t i = 0; i < skipped; ++i) EXPECT_EQ(CFI_read_line(handle, line), 0);
    Places places;
    EXPECT_EQ(CFI_read_line_chunks(handle, places), 0);
    CFI_close_file(&handle, 0);
    return places.places;
}

struct PlaceCase {
    const char* what;
    std::string bytes;
    std::size_t bom;
    std::size_t unit;
};

class LineChunkPlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(LineChunkPlaceTest, EachLineKnowsItsNumberAndWhereItStartsInTheFile) {
    const PlaceCase& c = GetParam();
    TempDirectory dir;
    const std::string path = dir.Path("t.csv");
    WriteBytes(path, c.bytes);
    const std::vector<Place> all = LineStartsIn(c.bytes, c.bom, c.unit);
    for (const std::size_t threads : {1u, 3u}) {
        const Zavrel::SysTest::ScopedThreads scoped(threads);
        for (const std::size_t chunk_bytes : {1u, 3u, 4096u}) {
            const std::size_t previous = Zavrel::Testing::SetLineChunkBytes(chunk_bytes);
            for (const std::size_t skipped : {0u, 1u}) {
                EXPECT_EQ(PlacesOf(path, skipped),
                          std::vector<Place>(all.begin() + static_cast<long>(skipped), all.end()))
                    << "pieces of " << chunk_bytes << " after " << skipped << " lines on "
                    << threads << " threads";
            }
            Zavrel::Testing::SetLineChunkBytes(previous);
        }
    }
    // Through a pipe the text is read as a stream, not in pieces.
    const std::string fifo = dir.Path("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { WriteBytes(fifo, c.bytes); });
    const std::vector<Place> piped = PlacesOf(fifo, 1);
    writer.join();
    EXPECT_EQ(piped, std::vector<Place>(all.begin() + 1, all.end())) << "through a pipe";
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, LineChunkPlaceTest,
    testing::Values(
        PlaceCase{"LF", "id,v\n1,2\n\n3,4", 0, 1},
        PlaceCase{"CRLF after a byte order mark", "\xEF\xBB\xBFid,v\r\n1,2\r\n3,4\r\n", 3, 1},
        // A line read as ISO-8859-1 grows in the text; its place is its original bytes'.
        PlaceCase{"ISO-8859-1 lines", "id\nna\xEFve\n\xE9t\xE9\n\xC3\xA9\n\xFF\xFE\n9\n", 0, 1},
        PlaceCase{"UTF-16 ASCII", PlovdexTest::Utf16LeFile(u"id,v\r\n1,2\n3,4\n"), 2, 2},
        PlaceCase{"UTF-16 beyond ASCII",
                  PlovdexTest::Utf16LeFile(u"id,v\r\n1,\u00C4\r\n2,\U0001F600\n\xD800x\n3\n"), 2,
                  2}),
    Zavrel::SysTest::NameByWhat());

}  // namespace
