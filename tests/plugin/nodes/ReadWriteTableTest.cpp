// Read Table and Write Table: files in and out, their messages, results and log lines.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <tuple>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "TableFilesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using Testing::PrintTo;

using RT = ReadTableNodeTemplate;
using WT = WriteTableNodeTemplate;

class ReadTableTest : public TableFilesTest {
protected:
    NodeOutcome ReadTable(Rule::ObjectProxy* file) {
        return Run(RT::GetIdentifier(), {{RT::GetFileInputName(), file}});
    }
};

TEST_F(ReadTableTest, ReadsHeaderAndRowsForTheFileInputsContext) {
    WriteFile("parts.csv", "Part,Qty\nbolt,10\nnut\n");
    Rule::ObjectProxy* file = String(PathOf("parts.csv"));
    const NodeOutcome outcome = ReadTable(file);
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_TRUE(outcome.output_added);
    Rule::ObjectProxy* table = outcome.Output(RT::GetTableOutputName());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LinesOf(table), "Part,Qty\nbolt,10\nnut");
    EXPECT_EQ(TitleOf(table), "");
    EXPECT_EQ(table->GetContextTag(), file->GetTag());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ReadTableTest, HeaderOnlyFileGivesColumnsWithoutRows) {
    WriteFile("empty.tsv", "A\tB\n");
    const NodeOutcome outcome = ReadTable(String(PathOf("empty.tsv")));
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_EQ(LinesOf(outcome.Output(RT::GetTableOutputName())), "A,B");
}

struct ReadFailure {
    const char* name;
    const char* file;  // below the test directory; null: no file input at all
    const char* contents;
    const char* message;
};

class ReadTableFailure : public ReadTableTest, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(ReadTableFailure, ReportsOnTheFilePortAndFails) {
    const ReadFailure& c = GetParam();
    if (c.contents != nullptr) WriteFile(c.file, c.contents);
    const NodeOutcome outcome =
        c.file == nullptr ? Run(RT::GetIdentifier(), {}) : ReadTable(String(PathOf(c.file)));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_FALSE(outcome.output_added);
    ASSERT_EQ(outcome.port_errors.count(RT::GetFileInputName().str()), 1u);
    EXPECT_EQ(outcome.port_errors.at(RT::GetFileInputName().str()), c.message);
    ASSERT_FALSE(LogLines().empty());
    EXPECT_EQ(LogLines().back(), FailureLine("Read Table", "ReadTable"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTableFailure,
    ::testing::Values(
        // Without a file input the file name is empty, which fails without a message text.
        ReadFailure{"NoFileInput", nullptr, nullptr, ""},
        ReadFailure{"NotCsvOrTsv", "parts.txt", "A,B\n",
                    "File to read is not in .csv or .tsv format."},
        ReadFailure{"Missing", "missing.csv", nullptr,
                    "File with given specification could not be read from the operating system."},
        ReadFailure{"DuplicateHeader", "dup.csv", "A,B,A\n1,2,3\n",
                    "Table Header column strings are required to be unique."},
        ReadFailure{"EmptyHeaderName", "gap.csv", "A,,B\n",
                    "Table Header column strings cannot be empty."}),
    PlovdexTest::NameByName());

TEST_F(ReadTableTest, FailureWritesNoLogLineAtCheckingLevelZero) {
    Diagnostics::CheckingLevelScope quiet(0);
    const NodeOutcome outcome = ReadTable(String(PathOf("missing.csv")));
    EXPECT_FALSE(outcome.succeeded);
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("+++ Failed"), std::string::npos) << line;
    }
}

// ---- Write Table

class WriteTableTest : public TableFilesTest {
protected:
    NodeOutcome WriteTable(const UString& name, Rule::ObjectProxy* table) {
        return Run(WT::GetIdentifier(),
                   {{WT::GetFileInputName(), String(name)}, {WT::GetTableInputName(), table}});
    }
    /// A write that succeeded: nothing reported, an empty output map handed over.
    static void ExpectWritten(const NodeOutcome& outcome) {
        EXPECT_TRUE(outcome.succeeded) << outcome.failure;
        EXPECT_TRUE(outcome.output_added);
        EXPECT_TRUE(outcome.outputs.empty());
        EXPECT_TRUE(outcome.port_errors.empty());
    }
    /// A write that failed: still a successful node, without output, with the log line.
    void ExpectNotWritten(const NodeOutcome& outcome) const {
        EXPECT_TRUE(outcome.succeeded) << outcome.failure;
        EXPECT_FALSE(outcome.output_added);
        ASSERT_FALSE(LogLines().empty());
        EXPECT_EQ(LogLines().back(), FailureLine("Write Table", "WriteTable"));
    }
};

struct WriteCase {
    const char* name;
    const char* file;
    const char* table;  // lines of the table
    const char* bytes;  // the file written
};

class WriteTableFormat : public WriteTableTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTableFormat, WritesHeaderAndRowsAsTheyAre) {
    const WriteCase& c = GetParam();
    ExpectWritten(WriteTable(PathOf(c.file), Table(c.table, "Title is not written")));
    EXPECT_EQ(ReadFile(c.file), c.bytes);
    EXPECT_EQ(Entries(), std::vector<std::string>{c.file});  // no temporary file left behind
    EXPECT_TRUE(LogLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTableFormat,
    ::testing::Values(WriteCase{"CommaSeparated", "out.csv", "A,B\n1,2\n3", "A,B\n1,2\n3\n"},
                      WriteCase{"TabSeparated", "out.tsv", "A,B\n1,2\n3", "A\tB\n1\t2\n3\n"},
                      WriteCase{"TabExtension", "out.TAB", "A,B\n1,2", "A\tB\n1\t2\n"},
                      WriteCase{"NoColumnsNoRows", "empty.csv", "", "\n"},
                      WriteCase{"RowWithoutCells", "gap.csv", "A\n\nx", "A\n\nx\n"},
                      WriteCase{"NothingQuotedOrTrimmed", "raw.tsv", "\" A \",B\n a ,b,c",
                                "\" A \"\tB\n a \tb\tc\n"},
                      // Repeated and empty names, which Read Table refuses, are no concern of
                      // the writer.
                      WriteCase{"HeaderNamesTheReaderRefuses", "names.csv", "A,A,\n1,2",
                                "A,A,\n1,2\n"}),
    PlovdexTest::NameByName());

// A table read from a file keeps its lines as read, and the writer takes a line's cells from
// there: the line's own end, and a last field the reader dropped, are not written, and cells
// read with the other separator are joined with the file's.
struct CopyCase {
    const char* name;
    const char* from;
    const char* bytes;
    const char* to;
    const char* written;
};

class WriteTableOfAReadTable : public WriteTableTest,
                               public ::testing::WithParamInterface<CopyCase> {};

TEST_P(WriteTableOfAReadTable, WritesTheCellsTheReaderFound) {
    const CopyCase& c = GetParam();
    WriteFile(c.from, c.bytes);
    const NodeOutcome read =
        Run(RT::GetIdentifier(), {{RT::GetFileInputName(), String(PathOf(c.from))}});
    ASSERT_TRUE(read.succeeded) << read.failure;
    ExpectWritten(WriteTable(PathOf(c.to), read.Output(RT::GetTableOutputName())));
    EXPECT_EQ(ReadFile(c.to), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTableOfAReadTable,
    ::testing::Values(
        CopyCase{"TrailingFieldsAndCrlf", "in.csv", "a,b,\r\n1,2, \r\nx,,\r\n\r\n", "out.csv",
                 "a,b\n1,2\nx,\n\n"},
        CopyCase{"CommaToTab", "in.csv", "a,b\n1\t5,2,\n", "out.tsv", "a\tb\n1\t5\t2\n"},
        CopyCase{"TabToComma", "in.tsv", "a\tb\nx,y\tz\t\n", "out.csv", "a,b\nx,y,z\n"},
        CopyCase{"NoLineEndAtTheEnd", "in.csv", "a\n1\n2", "out.csv", "a\n1\n2\n"}),
    PlovdexTest::NameByName());

// The lines of many rows are made in pieces on several threads and written in row order.
TEST_F(WriteTableTest, ManyRowsAreWrittenInOrderWhateverTheThreads) {
    std::string bytes = "id,name\n";
    for (int r = 0; r < 3000; ++r)
        bytes += std::to_string(r) + ",n" + std::to_string(r % 17) + "\n";
    WriteFile("many.csv", bytes);
    const NodeOutcome read =
        Run(RT::GetIdentifier(), {{RT::GetFileInputName(), String(PathOf("many.csv"))}});
    ASSERT_TRUE(read.succeeded) << read.failure;
    Rule::ObjectProxy* table = read.Output(RT::GetTableOutputName());
    const std::size_t threads = System::Parallel::SetThreads(4);
    const std::size_t smallest = Zavrel::Testing::SetSmallestRange(7);
    ExpectWritten(WriteTable(PathOf("copy.csv"), table));
    Zavrel::Testing::SetSmallestRange(smallest);
    System::Parallel::SetThreads(threads);
    EXPECT_EQ(ReadFile("copy.csv"), bytes);
}

// A table per element, each to its own file, as a grouping hands them on: with threads lent
// the writes go at once, and what they write and say is what they do one after the other.
TEST_F(WriteTableTest, PerElementWritesWriteAndSayWhatTheyWouldOneByOne) {
    std::filesystem::create_directory(PathOf("folder.csv").str());  // cannot be opened as a file
    UStringVector files;
    std::vector<Rule::ObjectProxy*> tables;
    for (int i = 0; i < 24; ++i) {
        const std::string name = i == 5       ? "folder.csv"
                                 : i % 7 == 3 ? "t" + std::to_string(i) + ".txt"
                                              : "t" + std::to_string(i) + ".csv";
        files.push_back(PathOf(name));
        tables.push_back(Table("N,I\nrow," + std::to_string(i)));
    }
    const auto write = [&](std::size_t threads) {
        for (int i = 0; i < 24; ++i)
            std::filesystem::remove(PathOf("t" + std::to_string(i) + ".csv").str());
        ClearLogLines();
        const std::size_t before = System::Parallel::SetThreads(threads);
        NodeOutcome outcome = Run(
            WT::GetIdentifier(),
            {{WT::GetFileInputName(), Strings(files)},
             {WT::GetTableInputName(), List(TableObjectProxyTemplate::GetIdentifier(), tables)}});
        System::Parallel::SetThreads(before);
        std::string written;
        for (const std::string& entry : Entries()) {
            if (entry != "folder.csv") written += entry + ":" + ReadFile(entry) + ";";
        }
        return std::make_tuple(std::move(outcome), LogLines(), written);
    };
    const auto [one_by_one, one_by_one_log, one_by_one_files] = write(1);
    const auto [side_by_side, side_by_side_log, side_by_side_files] = write(4);
    EXPECT_EQ(side_by_side.run_results, one_by_one.run_results);
    EXPECT_EQ(side_by_side.port_errors, one_by_one.port_errors);
    EXPECT_EQ(side_by_side.warnings, one_by_one.warnings);
    EXPECT_EQ(side_by_side_log, one_by_one_log);
    EXPECT_EQ(side_by_side_files, one_by_one_files);
    // The failures are there to be kept in order: three wrong extensions and a folder, whose
    // open adds the host's own line.
    EXPECT_EQ(one_by_one_log.size(), 3u + 2u);
    EXPECT_NE(one_by_one_files.find("t23.csv:N,I\nrow,23\n;"), std::string::npos);
}

// Two names of one file: the last table listed is the one the file holds, as one by one. The
// first table is the longest to write, so that written at once it would come last.
TEST_F(WriteTableTest, PerElementWritesToOneFileLeaveTheLastTable) {
    std::string first = "A";
    for (int r = 0; r < 200000; ++r) first += "\nfirst";
    const std::size_t before = System::Parallel::SetThreads(4);
    const NodeOutcome outcome =
        Run(WT::GetIdentifier(),
            {{WT::GetFileInputName(), Strings({PathOf("same.csv"), PathOf("other.csv"),
                                               UString(PathOf(".").str() + "/same.csv")})},
             {WT::GetTableInputName(), List(TableObjectProxyTemplate::GetIdentifier(),
                                            {Table(first), Table("A\nother"), Table("A\nlast")})}});
    System::Parallel::SetThreads(before);
    EXPECT_EQ(outcome.run_results, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(ReadFile("same.csv"), "A\nlast\n");
    EXPECT_EQ(ReadFile("other.csv"), "A\nother\n");
}

TEST_F(WriteTableTest, CellHoldingTheSeparatorIsWrittenUnchangedAndSplitsWhenReadBack) {
    TableObjectProxyData record = TableRecord("A,B");
    RowVector rows;
    rows.emplace_back(UStringVector{"1,5", "2"});
    record.SetRows(rows);
    ExpectWritten(WriteTable(PathOf("comma.csv"), ITableObjectProxy::CreateObjectProxy(0, record)));
    EXPECT_EQ(ReadFile("comma.csv"), "A,B\n1,5,2\n");

    const NodeOutcome read =
        Run(RT::GetIdentifier(), {{RT::GetFileInputName(), String(PathOf("comma.csv"))}});
    EXPECT_EQ(LinesOf(read.Output(RT::GetTableOutputName())), "A,B\n1,5,2");
}

TEST_F(WriteTableTest, RoundTripKeepsColumnsAndCellsButNotTitleOrAssocs) {
    TableObjectProxyData record =
        TableRecord("Part,Qty,Supplier\nbolt,10,Acme\nnut,,Acme\nwasher,5,Brno");
    record.SetTitle("Parts");
    RowVector rows = record.GetRows();
    rows[0].SetAssocs({42});
    record.SetRows(rows);
    for (const char* name : {"parts.csv", "parts.tsv"}) {
        ExpectWritten(WriteTable(PathOf(name), ITableObjectProxy::CreateObjectProxy(0, record)));
        const NodeOutcome read =
            Run(RT::GetIdentifier(), {{RT::GetFileInputName(), String(PathOf(name))}});
        ASSERT_TRUE(read.succeeded) << read.failure;
        const TableObjectProxyData back =
            TableObjectProxy::GetTable(read.Output(RT::GetTableOutputName()));
        EXPECT_EQ(Lines(back), Lines(record)) << name;
        EXPECT_EQ(back.GetTitle(), "");
        EXPECT_TRUE(back.ViewRows().front().ViewAssocs().empty());
    }
}

// Read Table expands environment references in its file name; Write Table takes the name as
// it stands.
TEST_F(WriteTableTest, TheNameIsTakenAsWrittenWhileReadTableExpandsIt) {
    const PlovdexTest::ScopedVariable variable("PLOVDEX_WRITE_TABLE_NAME", "expanded");
    const std::string written = "${PLOVDEX_WRITE_TABLE_NAME}.csv";
    ExpectWritten(WriteTable(PathOf(written), Table("A\n1")));
    EXPECT_EQ(Entries(), std::vector<std::string>{written});
    EXPECT_EQ(ReadFile(written), "A\n1\n");

    WriteFile("expanded.csv", "B\n2\n");
    const NodeOutcome read =
        Run(RT::GetIdentifier(), {{RT::GetFileInputName(), String(PathOf(written))}});
    ASSERT_TRUE(read.succeeded) << read.failure;
    EXPECT_EQ(LinesOf(read.Output(RT::GetTableOutputName())), "B\n2");
}

TEST_F(WriteTableTest, ReplacesAnExistingFile) {
    WriteFile("out.csv", "old contents\nthat are longer than the new ones\n");
    ExpectWritten(WriteTable(PathOf("out.csv"), Table("A\n1")));
    EXPECT_EQ(ReadFile("out.csv"), "A\n1\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
}

struct WriteFailure {
    const char* name;
    const char* file;     // below the test directory; "" for the empty name
    const char* message;  // on the file port; null: none
};

class WriteTableFailure : public WriteTableTest,
                          public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(WriteTableFailure, ReportsOnTheFilePortWritesNothingAndStillSucceeds) {
    const WriteFailure& c = GetParam();
    std::filesystem::create_directory(PathOf("folder.csv").str());  // cannot be opened as a file
    const NodeOutcome outcome =
        WriteTable(*c.file == '\0' ? UString() : PathOf(c.file), Table("A,B\n1,2"));
    ExpectNotWritten(outcome);
    if (c.message == nullptr) {
        EXPECT_TRUE(outcome.port_errors.empty());
    } else {
        ASSERT_EQ(outcome.port_errors.size(), 1u);
        EXPECT_EQ(outcome.port_errors.at(WT::GetFileInputName().str()), c.message);
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"folder.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTableFailure,
    ::testing::Values(
        WriteFailure{"EmptyName", "", nullptr},
        WriteFailure{"NotCsvOrTsv", "out.txt", "File to write is not in .csv or .tsv format."},
        WriteFailure{
            "CannotOpen", "folder.csv",
            "File with given specification could not be opened from the operating system."}),
    PlovdexTest::NameByName());

TEST_F(WriteTableTest, AbsentTableIsNotReadAndFailsAsForAnEmptyName) {
    const NodeOutcome outcome =
        Run(WT::GetIdentifier(), {{WT::GetFileInputName(), String(PathOf("out.csv"))}});
    ExpectNotWritten(outcome);
    EXPECT_TRUE(outcome.port_errors.empty());
    EXPECT_FALSE(Exists("out.csv"));
}

TEST_F(WriteTableTest, AbsentFileInputIsAnAssertionOrAQuietFailure) {
    // With checking on, the missing required input is a failed assertion the host reports.
    NodeOutcome outcome = Run(WT::GetIdentifier(), {{WT::GetTableInputName(), Table("A")}});
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(outcome.failure.empty());

    Diagnostics::CheckingLevelScope quiet(0);
    ClearLogLines();
    outcome = Run(WT::GetIdentifier(), {{WT::GetTableInputName(), Table("A")}});
    EXPECT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_FALSE(outcome.output_added);
    EXPECT_TRUE(outcome.port_errors.empty());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(WriteTableTest, FailedWriteIsReportedAndKeepsThePreviousFile) {
    WriteFile("out.csv", "previous\n");
    // Writes beyond a small file size limit fail (with the signal ignored, as EFBIG).
    std::string big(4096, 'x');
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    const auto previous_handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const NodeOutcome outcome = WriteTable(PathOf("out.csv"), Table(("A\n" + big).c_str()));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous_handler);

    ExpectNotWritten(outcome);
    EXPECT_EQ(outcome.port_errors.at(WT::GetFileInputName().str()),
              "File could not be written completely; the previous file is unchanged.");
    EXPECT_EQ(ReadFile("out.csv"), "previous\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
}

TEST_F(WriteTableTest, FailureWritesNoLogLineAtCheckingLevelZero) {
    Diagnostics::CheckingLevelScope quiet(0);
    const NodeOutcome outcome = WriteTable(PathOf("out.txt"), Table("A"));
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(WriteTableTest, MessagesAreLocalised) {
    System::L10N::SetLanguage("de");
    NodeOutcome outcome = WriteTable(PathOf("out.txt"), Table("A"));
    EXPECT_EQ(outcome.port_errors.at(WT::GetFileInputName().str()),
              "Die zu schreibende Datei ist nicht im Format .csv oder .tsv.");
    // The key of this message begins with "CAD", unlike the others.
    std::filesystem::create_directory(PathOf("folder.csv").str());
    outcome = WriteTable(PathOf("folder.csv"), Table("A"));
    EXPECT_EQ(outcome.port_errors.at(WT::GetFileInputName().str()),
              "Die angegebene Datei konnte nicht vom Betriebssystem ge\xC3\xB6"
              "ffnet werden.");
}

}  // namespace
}  // namespace Zavrel::Table::Testing
