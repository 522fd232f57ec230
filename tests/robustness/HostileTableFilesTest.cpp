// Table files a user may hand to Read Table and Write Table that are not the tidy UTF-8 text the
// nodes expect: other encodings, odd line ends, binary bytes, huge lines and rows, and places
// that cannot be written. Each is read whole or refused with the node's message; a table read
// and written back keeps every character, and a failed write keeps the previous file.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CaseNames.hpp"
#include "TableFilesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using RT = ReadTableNodeTemplate;
using WT = WriteTableNodeTemplate;
using GC = GetCellNodeTemplate;

// Runs the Read Table and Write Table nodes on files made in the test directory and judges them by
// the table read, the bytes written back, the port errors and the log. A test writes its input
// first, reads it by name into a table object, and passes that object on to Write Table or Get
// Cell. The encoding and write fault suites derive from this fixture and feed it their cases,
// while the byte, width and length tests use it directly. Round trips go to the fixed name
// "copy.csv" in the same directory, so a second one in a test would overwrite the first.
class HostileTableFilesTest : public TableFilesTest {
protected:
    NodeOutcome ReadTable(const std::string& name) {
        return Run(RT::GetIdentifier(), {{RT::GetFileInputName(), String(PathOf(name))}});
    }
    NodeOutcome WriteTable(const std::string& name, Rule::ObjectProxy* table) {
        return Run(WT::GetIdentifier(), {{WT::GetFileInputName(), String(PathOf(name))},
                                         {WT::GetTableInputName(), table}});
    }
    /// Reads `name`, writes the table to "copy.csv" and gives the bytes written.
    std::string ReadAndWriteBack(const std::string& name) {
        const NodeOutcome read = ReadTable(name);
        // The check is an EXPECT because ASSERT macros only work in functions that return void.
        // After a failed read the function therefore still goes on to the write, and callers that
        // need the table stop on their own ASSERT first.
        EXPECT_TRUE(read.succeeded) << read.failure;
        const NodeOutcome written = WriteTable("copy.csv", read.Output(RT::GetTableOutputName()));
        // A write is judged by its output and its port errors, not by `succeeded`, which stays
        // true when the target file cannot be opened (see TableWriteFaultTest).
        EXPECT_TRUE(written.output_added);
        EXPECT_TRUE(written.port_errors.empty());
        return ReadFile("copy.csv");
    }
    /// Whether two files hold the same bytes, compared a block at a time.
    static bool SameBytes(const std::string& a, const std::string& b) {
        // Binary mode keeps line ends untranslated. A file that cannot be opened sets the fail bit
        // without the end-of-file bit, so the loop is skipped and the result is false.
        std::ifstream first(a, std::ios::binary);
        std::ifstream second(b, std::ios::binary);
        std::vector<char> x(1 << 20);
        std::vector<char> y(1 << 20);
        // The last short read sets the end-of-file and fail bits, but its bytes are still compared
        // before this condition is tested again. If a file is an exact multiple of the block size,
        // one more round compares zero bytes and passes.
        while (first && second) {
            first.read(x.data(), static_cast<std::streamsize>(x.size()));
            second.read(y.data(), static_cast<std::streamsize>(y.size()));
            // The counts are compared first, so std::equal only looks at bytes that both reads
            // delivered, not at what an earlier block left in the buffers.
            if (first.gcount() != second.gcount() ||
                !std::equal(x.begin(), x.begin() + first.gcount(), y.begin())) {
                return false;
            }
        }
        return first.eof() && second.eof();
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : LogLines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// One input file with what must come out of it. The three texts are std::string because some hold
// NUL bytes, which a plain C string would end at. `lines` has no final line end, while `written`
// always has one, since Write Table ends the last line too.
struct EncodingCase {
    const char* name;
    std::string bytes;    // the file "in.csv"
    std::string lines;    // the table read, as lines
    std::string written;  // the file Write Table makes of it (UTF-8, LF line ends)
    const char* log;      // a part of the host's log line about the file; "" for none
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of a dump of the object's bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class TableFileEncodingTest : public HostileTableFilesTest,
                              public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(TableFileEncodingTest, IsReadWholeAndWrittenBackWithEveryCharacter) {
    const EncodingCase& c = GetParam();
    WriteFile("in.csv", c.bytes);
    const NodeOutcome read = ReadTable("in.csv");
    ASSERT_TRUE(read.succeeded) << read.failure;
    EXPECT_EQ(LinesOf(read.Output(RT::GetTableOutputName())), c.lines);

    // This reads "in.csv" a second time, so the log checks below cover two reads and one write.
    EXPECT_EQ(ReadAndWriteBack("in.csv"), c.written);
    // With no log text expected, the log must be entirely empty. The streamed front() is evaluated
    // only when the check fails, and then there is at least one line.
    if (*c.log == '\0') {
        EXPECT_TRUE(LogLines().empty()) << LogLines().front();
    } else {
        EXPECT_TRUE(Logged(c.log) && Logged("in.csv")) << ::testing::PrintToString(LogLines());
    }
}

using namespace std::string_literals;

// Literals holding NUL bytes carry the s suffix, which applies to the whole joined literal and
// keeps its length. They are split before a digit because "\01" would be read as one octal escape
// instead of a NUL and a '1'. In the UTF-16 cases the unit 0x010D, stored as 0D 01 or 01 0D,
// becomes C4 8D in UTF-8. In the invalid UTF-8 case each high byte is taken as a Latin-1
// character: FF becomes C3 BF, FE becomes C3 BE and C3 becomes C3 83.
INSTANTIATE_TEST_SUITE_P(
    Files, TableFileEncodingTest,
    ::testing::Values(EncodingCase{"utf-16 little endian with byte order mark",
                                   "\xFF\xFE"
                                   "a\0,\0\x0D\x01\n\0"
                                   "1\0,\0"
                                   "2\0\r\0\n\0"s,
                                   "a,\xC4\x8D\n1,2", "a,\xC4\x8D\n1,2\n", ""},
                      EncodingCase{"utf-16 big endian with byte order mark",
                                   "\xFE\xFF"
                                   "\0a\0,\x01\x0D\0\n"
                                   "\0"
                                   "1\0,\0"
                                   "2"s,
                                   "a,\xC4\x8D\n1,2", "a,\xC4\x8D\n1,2\n", ""},
                      EncodingCase{"utf-16 little endian without byte order mark",
                                   "a\0,\0b\0\n\0"
                                   "1\0,\0"
                                   "2\0\n\0"s,
                                   "a,b\n1,2", "a,b\n1,2\n", ""},
                      EncodingCase{"utf-16 big endian without byte order mark",
                                   "\0a\0,\0b\0\n\0"
                                   "1\0,\0"
                                   "2\0\n"s,
                                   "a,b\n1,2", "a,b\n1,2\n", ""},
                      // A lone CR ends no line: the carriage returns stay inside the cells.
                      EncodingCase{"carriage returns only", "a,b\r1,2\r3,4\r", "a,b\r1,2\r3,4\r",
                                   "a,b\r1,2\r3,4\r\n", ""},
                      EncodingCase{"invalid utf-8", "name,price\n\xFF\xFE\xC3,1\nok,2\n",
                                   "name,price\n\xC3\xBF\xC3\xBE\xC3\x83,1\nok,2",
                                   "name,price\n\xC3\xBF\xC3\xBE\xC3\x83,1\nok,2\n",
                                   "not valid UTF-8"},
                      EncodingCase{"nul bytes in cells",
                                   "a,b\n1\0"
                                   "2,3\n"s,
                                   "a,b\n1\0"
                                   "2,3"s,
                                   "a,b\n1\0"
                                   "2,3\n"s,
                                   ""},
                      // The first bytes of a picture: lines of Latin-1 text, one column each.
                      EncodingCase{"not a table at all", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s,
                                   "\xC2\x89PNG\n\x1A\n\0\0\0\rIHDR"s,
                                   "\xC2\x89PNG\n\x1A\n\0\0\0\rIHDR\n"s, "not valid UTF-8"}),
    Robustness::CaseName());

// The 1024 bytes include quotes, commas, NULs, line ends and sequences that are not valid UTF-8.
// Only success, a table and a log line naming the file are required; the cells themselves are not
// compared.
TEST_F(HostileTableFilesTest, EveryByteValueIsReadWithALogLineAndNothingFails) {
    std::string bytes;
    for (int round = 0; round < 4; ++round) {
        // The counter is an int because a char could not reach 256 and the loop would not end.
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    }
    WriteFile("binary.csv", bytes);
    const NodeOutcome read = ReadTable("binary.csv");
    ASSERT_TRUE(read.succeeded) << read.failure;
    ASSERT_NE(read.Output(RT::GetTableOutputName()), nullptr);
    EXPECT_TRUE(Logged("binary.csv")) << ::testing::PrintToString(LogLines());
}

TEST_F(HostileTableFilesTest, AHundredThousandColumnsAreReadFoundAndWrittenBack) {
    constexpr int kColumns = 100000;
    std::string header;
    std::string row;
    for (int i = 0; i < kColumns; ++i) {
        // Column i is named "c" plus i and its cell holds i, so the header runs c0,c1,...,c99999
        // over the row 0,1,...,99999. Any cell can thus be checked from its column name alone.
        header += (i == 0 ? "c" : ",c") + std::to_string(i);
        row += (i == 0 ? "" : ",") + std::to_string(i);
    }
    const std::string file = header + "\n" + row + "\n";
    WriteFile("wide.csv", file);

    const NodeOutcome read = ReadTable("wide.csv");
    ASSERT_TRUE(read.succeeded) << read.failure;
    Rule::ObjectProxy* table = read.Output(RT::GetTableOutputName());
    const TableObjectProxyData record = TableObjectProxy::GetTable(table);
    EXPECT_EQ(record.ViewColumns().size(), std::size_t{kColumns});
    // This stops the test before the first row is indexed below.
    ASSERT_EQ(record.ViewRows().size(), 1u);
    EXPECT_EQ(record.ViewRows()[0].ViewCells().size(), std::size_t{kColumns});

    // Looks up the last column by name, the farthest one from the start. Row 1 is the first data
    // row; the header line is not counted.
    const NodeOutcome cell = Run(GC::GetIdentifier(), {{GC::GetTableInputName(), table},
                                                       {GC::GetColumnInputName(), String("c99999")},
                                                       {GC::GetRowInputName(), Integer(1)}});
    ASSERT_TRUE(cell.succeeded) << cell.failure;
    ASSERT_NE(cell.Output(GC::GetCellOutputName()), nullptr);
    EXPECT_EQ(
        cell.Output(GC::GetCellOutputName())
            ->GetStringProperty(Rule::StringObjectProxyTemplate::GetValuePropertyAttributeName())
            .str(),
        "99999");

    // The strings are compared with == inside EXPECT_TRUE because EXPECT_EQ would print both
    // texts, about 1.3 MB each, on a mismatch.
    EXPECT_TRUE(ReadAndWriteBack("wide.csv") == file);
}

// A file of one 200 MB line after its header, made here: reading and writing it must take
// time in proportion to its size, and keep every byte.
TEST_F(HostileTableFilesTest, ALineOfTwoHundredMegabytesIsReadAndWrittenBackWhole) {
    // A cell of 1023 bytes and the separator after it make 1024 bytes, so 200 * 1024 cells give a
    // line of exactly 200 MiB, its line end included.
    constexpr std::size_t kCell = 1023;
    constexpr std::size_t kCells = 200 * 1024;
    {
        // The inner block closes the stream, and so flushes it to disk, before the node opens the
        // file.
        std::ofstream out(PathOf("long.csv").str(), std::ios::binary);
        // The header names a single column while the row has 204800 cells. The checks below
        // require the cells beyond the header to be kept, both in the table and in the copy.
        out << "h\n";
        const std::string cell(kCell, 'x');
        for (std::size_t i = 0; i < kCells; ++i) out << cell << (i + 1 < kCells ? "," : "\n");
    }
    const NodeOutcome read = ReadTable("long.csv");
    ASSERT_TRUE(read.succeeded) << read.failure;
    const TableObjectProxyData record =
        TableObjectProxy::GetTable(read.Output(RT::GetTableOutputName()));
    ASSERT_EQ(record.ViewRows().size(), 1u);
    const auto& cells = record.ViewRows()[0].ViewCells();
    ASSERT_EQ(cells.size(), kCells);
    EXPECT_EQ(cells.back().str(), std::string(kCell, 'x'));

    // The table already read is written directly, since ReadAndWriteBack would read the file a
    // second time and return the whole copy as a string. SameBytes then needs only two 1 MiB
    // buffers for the comparison.
    const NodeOutcome written = WriteTable("copy.csv", read.Output(RT::GetTableOutputName()));
    ASSERT_TRUE(written.output_added) << ::testing::PrintToString(written.port_errors);
    EXPECT_TRUE(SameBytes(PathOf("long.csv").str(), PathOf("copy.csv").str()));
}

// A target that Write Table must refuse. Every case runs with "dir.csv" present as a directory
// holding "out.csv", whether or not its target lies there.
struct WriteFaultCase {
    const char* name;
    const char* target;        // below the test directory
    bool read_only_directory;  // "dir.csv" loses its write permission first
};

void PrintTo(const WriteFaultCase& c, std::ostream* os) { *os << c.name; }

class TableWriteFaultTest : public HostileTableFilesTest,
                            public ::testing::WithParamInterface<WriteFaultCase> {};

TEST_P(TableWriteFaultTest, IsReportedOnTheFilePortAndLeavesThePreviousFile) {
    const WriteFaultCase& c = GetParam();
    // Permission bits do not stop root, so the write would succeed and the expected error would
    // not appear. The skip comes before anything is created.
    if (c.read_only_directory && ::geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only directory all the same";
    }
    // The directory has a table file's name so that it can itself serve as the target in the
    // "directory as the file" case.
    std::filesystem::create_directory(PathOf("dir.csv").str());
    WriteFile("dir.csv/out.csv", "previous\n");
    const std::string directory = PathOf("dir.csv").str();
    if (c.read_only_directory) {
        // Mode 0555 stops entries from being created, renamed or removed in the directory but
        // leaves the mode of "out.csv" alone. Writing into the existing file in place could
        // therefore still work, and this case would then fail.
        ASSERT_EQ(::chmod(directory.c_str(), 0555), 0);
    }

    // The write permission is given back straight after this call, before any check, so that the
    // directory's contents can be removed again whatever the checks find.
    const NodeOutcome outcome = WriteTable(c.target, Table("A\n1"));
    ::chmod(directory.c_str(), 0755);

    // An unopenable file is an error on the input port, not a failure of the node: `succeeded`
    // stays true and only the output is held back.
    EXPECT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_FALSE(outcome.output_added);
    EXPECT_EQ(outcome.port_errors.at(WT::GetFileInputName().str()),
              "File with given specification could not be opened from the operating system.");
    EXPECT_EQ(ReadFile("dir.csv/out.csv"), "previous\n");
    // The directory must hold nothing new at its top level: no "missing" directory made for the
    // first case and no partial file beside "dir.csv".
    EXPECT_EQ(Entries(), std::vector<std::string>{"dir.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Places, TableWriteFaultTest,
    ::testing::Values(WriteFaultCase{"missing directory", "missing/out.csv", false},
                      WriteFaultCase{"read-only directory", "dir.csv/out.csv", true},
                      WriteFaultCase{"directory as the file", "dir.csv", false}),
    Robustness::CaseName());

}  // namespace
}  // namespace Zavrel::Table::Testing
