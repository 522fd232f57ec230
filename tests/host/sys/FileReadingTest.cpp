// Reading text files line by line through the host's file functions.

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <zavrel/files/Files.hpp>

#include "SysTestSupport.hpp"

namespace {

using Zavrel::UString;
using Zavrel::SysTest::LogCapture;
using Zavrel::SysTest::TempDirectory;
using Zavrel::SysTest::WriteBytes;

// Checks reading through the host's file functions: splitting into lines, decoding to UTF-8,
// failures, and the rules for handles. Most tests write exact bytes to a temporary file and pass
// its path to ReadAll, which opens it, reads until a non-zero code and closes it. The result keeps
// the opening code, the lines and the code that ended the reading, so a test can tell an orderly
// end from an error. Handles and CFI_is_file are tested by direct calls.
struct ReadResult {
    int open_code = -1;
    std::vector<std::string> lines;
    // What ended the loop in ReadAll: -1 at the end of the file, an errno value such as EIO on a
    // failure. It stays 0 if the file did not open.
    int end_code = 0;
};

ReadResult ReadAll(const std::string& path) {
    ReadResult result;
    int handle = -1;
    result.open_code = CFI_open_file(path.c_str(), CFI_ACCESS_READ, CFI_FILE_TYPE_CSV,
                                     CFI_MODE_TEXT, &handle);
    if (result.open_code != 0) {
        EXPECT_EQ(handle, -1);
        return result;
    }
    UString line;
    // The call that gives a non-zero code adds no line, so "a\n" yields one line and then -1, not
    // an extra empty line.
    while ((result.end_code = CFI_read_line(handle, line)) == 0) {
        result.lines.emplace_back(line.view());
    }
    // Runs after a read error too: the handle stays open until it is closed, whatever ended the
    // loop.
    EXPECT_EQ(CFI_close_file(&handle, 0), 0);
    EXPECT_EQ(handle, -1);
    return result;
}

// Spells out text as UTF-16 bytes in either order: "a" is the unit 0x0061, giving 61 00 in little
// endian and 00 61 in big endian.
std::string Utf16(const std::u16string& text, bool big_endian, bool bom) {
    std::string bytes;
    if (bom) bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    // Goes by code units, not characters, so a surrogate pair becomes four bytes and a lone
    // surrogate can be written on purpose.
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes.push_back(big_endian ? high : low);
        bytes.push_back(big_endian ? low : high);
    }
    return bytes;
}

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    bool logs = false;  // one log line about the encoding
};

class LineReadingTest : public testing::TestWithParam<ReadCase> {};

TEST_P(LineReadingTest, GivesTheLinesOfTheFile) {
    const ReadCase& c = GetParam();
    TempDirectory dir;
    const std::string path = dir.Path("t.csv");
    WriteBytes(path, c.bytes);
    LogCapture log;
    const ReadResult result = ReadAll(path);
    ASSERT_EQ(result.open_code, 0);
    EXPECT_EQ(result.lines, c.lines) << c.what;
    EXPECT_EQ(result.end_code, -1) << c.what;
    EXPECT_EQ(log.Lines().size(), c.logs ? 1u : 0u) << c.what;
}

// Only the CR directly before an LF belongs to the line end: "a\r\r\nb" gives "a\r" and "b". An
// invalid byte is taken as the character of the same number, so E9 becomes U+00E9, written C3 A9,
// whereas broken UTF-16 gives U+FFFD, written EF BF BD. Some literals are split after a hex escape
// because a following "e" or "b" would be read as another hex digit. The case with a NUL passes
// its length, since the literal alone would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Encodings, LineReadingTest,
    testing::Values(
        ReadCase{"LF", "a,b\n1,2\n", {"a,b", "1,2"}},
        ReadCase{"CRLF", "a,b\r\n1,2\r\n", {"a,b", "1,2"}},
        ReadCase{"mixed line ends", "a\r\nb\nc", {"a", "b", "c"}},
        ReadCase{"a lone CR is no line end", "a\rb\rc\n", {"a\rb\rc"}},
        ReadCase{"CR before CRLF stays", "a\r\r\nb", {"a\r", "b"}},
        ReadCase{"last line without a line end", "a\nb", {"a", "b"}},
        ReadCase{"empty file", "", {}},
        ReadCase{"one empty line", "\n", {""}},
        ReadCase{"blank lines in between", "a\n\n\r\nb\n", {"a", "", "", "b"}},
        ReadCase{"UTF-8 text", "Stra\xC3\x9F" "e,\xC4\x8C" "ep\n", {"Stra\xC3\x9F" "e,\xC4\x8C" "ep"}},
        ReadCase{"UTF-8 byte order mark", "\xEF\xBB\xBFh1,h2\nx\n", {"h1,h2", "x"}},
        ReadCase{"only a byte order mark", "\xEF\xBB\xBF", {}},
        ReadCase{"NUL inside a UTF-8 line is kept", std::string("ab\0c\nd", 6),
                 {std::string("ab\0c", 4), "d"}},
        // Each invalid line is read as ISO-8859-1 on its own; the file is logged once.
        ReadCase{"invalid UTF-8", "ok\nx\xE9y\n\xC3\xA9\n\xFF\n",
                 {"ok", "x\xC3\xA9y", "\xC3\xA9", "\xC3\xBF"}, true},
        ReadCase{"invalid UTF-8 in a long line", "abcdefg\xE9hijklmnopq\nrstuvwxyz0123456\x80\n",
                 {"abcdefg\xC3\xA9hijklmnopq", "rstuvwxyz0123456\xC2\x80"}, true},
        ReadCase{"UTF-16 LE with BOM", Utf16(u"a,b\r\n\u00C4\u20AC\n", false, true),
                 {"a,b", "\xC3\x84\xE2\x82\xAC"}},
        ReadCase{"UTF-16 BE with BOM", Utf16(u"h\n\U0001F600x", true, true),
                 {"h", "\xF0\x9F\x98\x80x"}},
        ReadCase{"UTF-16 LE without BOM", Utf16(u"id,v\n1,2\n", false, false), {"id,v", "1,2"}},
        ReadCase{"UTF-16 BE without BOM", Utf16(u"id\n", true, false), {"id"}},
        ReadCase{"UTF-16 with an unpaired surrogate", Utf16(u"a\xD800" u"b\n", false, true),
                 {"a\xEF\xBF\xBD" "b"}, true},
        ReadCase{"UTF-16 with a dangling byte", Utf16(u"a\n", false, true) + "b",
                 {"a", "\xEF\xBF\xBD"}, true}),
    Zavrel::SysTest::NameByWhat());

// Lines that cross the reader's internal blocks, many times over.
TEST(LargeLineReadingTest, LongLinesAndLineEndsAcrossBlocksArriveWhole) {
    TempDirectory dir;
    const std::string path = dir.Path("big.csv");
    const std::string huge(5u << 20, 'x');
    std::string bytes = huge + "\r\n";
    // A CRLF split exactly at a block boundary, wherever blocks end, is caught by some offset.
    for (int i = 0; i < 3; ++i) bytes += std::string((1u << 20) - 1, 'y') + "\r\n";
    // No line end follows, so this also checks that the rest of the file counts as the fifth line.
    bytes += "tail";
    WriteBytes(path, bytes);
    const ReadResult result = ReadAll(path);
    ASSERT_EQ(result.lines.size(), 5u);
    EXPECT_EQ(result.lines[0], huge);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(result.lines[i], std::string((1u << 20) - 1, 'y'));
    EXPECT_EQ(result.lines[4], "tail");
}

TEST(LargeLineReadingTest, SurrogatePairAcrossBlocksInUtf16) {
    TempDirectory dir;
    const std::string path = dir.Path("wide.csv");
    // Put a surrogate pair on every possible alignment near the first block boundaries.
    std::u16string text(((1u << 20) - 4) / 2, u'a');
    // The filler is 524286 units, or 1048572 bytes, and the byte order mark adds 2, so the first
    // pair starts at byte 1048574. Its halves lie on either side of the 1 MiB mark at 1048576.
    // Each repeat is three units, or 6 bytes.
    for (int i = 0; i < 8; ++i) text += u"\U0001F600b";
    text += u"\n";
    WriteBytes(path, Utf16(text, false, true));
    LogCapture log;
    const ReadResult result = ReadAll(path);
    ASSERT_EQ(result.lines.size(), 1u);
    std::string expected(((1u << 20) - 4) / 2, 'a');
    for (int i = 0; i < 8; ++i) expected += "\xF0\x9F\x98\x80" "b";
    EXPECT_EQ(result.lines[0], expected);
    // A pair torn apart would be taken for unpaired surrogates, which are logged, so an empty log
    // shows that the halves were joined.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FileOpeningTest, BackslashSeparatorsOpenTheSameFile) {
    TempDirectory dir;
    WriteBytes(dir.Path("t.csv"), "a\n");
    std::string name = dir.Path("t.csv");
    // Every separator is replaced, the leading one included, so the host has to recognize an
    // absolute path written with backslashes.
    std::replace(name.begin(), name.end(), '/', '\\');
    const ReadResult result = ReadAll(name);
    ASSERT_EQ(result.open_code, 0);
    EXPECT_EQ(result.lines, std::vector<std::string>{"a"});
}

TEST(FileReadFailureTest, ReadErrorEndsTheLinesWithItsCode) {
    // A file that opens but cannot be read: its first page is not mapped.
    LogCapture log;
    const ReadResult result = ReadAll("/proc/self/mem");
    ASSERT_EQ(result.open_code, 0);
    EXPECT_TRUE(result.lines.empty());
    // The error's own code arrives instead of -1, so a caller does not mistake a broken read for
    // the end of the file.
    EXPECT_EQ(result.end_code, EIO);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("CFI_read_line"), std::string::npos);
}

TEST(FileHandleTest, HandlesAreCheckedForTheirUse) {
    TempDirectory dir;
    WriteBytes(dir.Path("r.csv"), "a\n");
    int reader = -1;
    int writer = -1;
    ASSERT_EQ(CFI_open_file(dir.Path("r.csv").c_str(), CFI_ACCESS_READ, 0, 2, &reader), 0);
    ASSERT_EQ(CFI_open_file(dir.Path("w.csv").c_str(), CFI_ACCESS_WRITE, 0, 2, &writer), 0);
    EXPECT_NE(reader, writer);
    UString line;
    // A handle open for the other direction is refused with the same code as a number that is no
    // handle at all.
    EXPECT_EQ(CFI_read_line(writer, line), EBADF);
    EXPECT_EQ(CFI_write_line(reader, "x"), EBADF);
    EXPECT_EQ(CFI_read_line(0, line), EBADF);
    EXPECT_EQ(CFI_read_line(-1, line), EBADF);
    // The refused write did not disturb the reader: it still gives its first line.
    EXPECT_EQ(CFI_read_line(reader, line), 0);
    EXPECT_EQ(line, "a");

    // Keeps the number after closing sets reader to -1. The stale copy must then be refused for
    // both closing and reading.
    int copy = reader;
    EXPECT_EQ(CFI_close_file(&reader, 0), 0);
    EXPECT_EQ(reader, -1);
    EXPECT_EQ(CFI_close_file(&copy, 0), EBADF);
    EXPECT_EQ(CFI_read_line(copy, line), EBADF);
    EXPECT_EQ(CFI_close_file(&writer, 0), 0);
    EXPECT_EQ(CFI_close_file(nullptr, 0), EINVAL);

    EXPECT_EQ(CFI_open_file(dir.Path("r.csv").c_str(), CFI_ACCESS_READ, 0, 2, nullptr), EINVAL);
}

TEST(FileIsFileTest, OnlyExistingRegularFilesCount) {
    TempDirectory dir;
    // The file is empty on purpose: existing as a regular file is enough, whatever its content.
    WriteBytes(dir.Path("t.csv"), "");
    EXPECT_TRUE(CFI_is_file(dir.Path("t.csv").c_str()));
    std::string backslashed = dir.Path("t.csv");
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_TRUE(CFI_is_file(backslashed.c_str()));
    EXPECT_FALSE(CFI_is_file(dir.Path("none.csv").c_str()));
    EXPECT_FALSE(CFI_is_file(dir.Root().c_str()));
    EXPECT_FALSE(CFI_is_file(""));
    EXPECT_FALSE(CFI_is_file(nullptr));
}

}  // namespace
