// Reading comma- and tab-separated files: fields, the trailing field rule, header checks and
// the messages of every failure, with the record left as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <plovdex/no/ind/Table_Utilities.hpp>
#include <plovdex_test/ScopedVariable.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <zavrel/system/L10N.hpp>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

using Testing::CaseName;
using Testing::Plain;
using Testing::Rows;
using Testing::Strings;
using Testing::Texts;

const std::string kDataDir = std::string(PLOVDEX_TEST_DATA_DIR) + "/model/";

struct Content {
    Strings columns;
    std::vector<Strings> rows;
    bool operator==(const Content&) const = default;
};

void PrintTo(const Content& c, std::ostream* os) {
    *os << "columns [";
    for (const std::string& name : c.columns) *os << '"' << name << "\" ";
    *os << "] rows";
    for (const Strings& row : c.rows) {
        *os << " [";
        for (const std::string& cell : row) *os << '"' << cell << "\" ";
        *os << ']';
    }
}

Content ContentOf(const TableObjectProxyData& table) {
    Content content{Plain(table.GetColumns()), {}};
    for (const UStringVector& cells : table.GetRowsStrings()) content.rows.push_back(Plain(cells));
    return content;
}

// A record with content of its own, to show what a read replaces and what it leaves alone.
TableObjectProxyData PrefilledTable() {
    TableObjectProxyData table("Kept title", Texts({"old"}), Rows({{"old cell"}}));
    table.UpdateTableColumnData();
    return table;
}

class ReadCSVTSV : public ::testing::Test {
protected:
    void SetUp() override { System::L10N::SetLanguage("en"); }
    void TearDown() override { System::L10N::SetLanguage(""); }
};

struct ReadCase {
    const char* file;
    Content expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.file; }

class ReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCases, GivesTheFilesHeaderAndRows) {
    TableObjectProxyData table;
    UString message("untouched");
    ASSERT_TRUE(Utilities::ReadCSVTSVTable(UString(kDataDir + GetParam().file), table, message));
    EXPECT_EQ(ContentOf(table), GetParam().expected);
    EXPECT_EQ(message, "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    ReadCSVTSV, ReadCases,
    ::testing::Values(
        // One trailing field that is empty or exactly one blank goes; one more empty field, or
        // two blanks, stay.
        ReadCase{"trailing_fields.csv", {{"a", "b"}, {{"1", "2", ""}, {"3"}, {"4", "  "}}}},
        ReadCase{"quotes.csv", {{"name", "note"}, {{"\"Smith", " John\"", "x"}}}},
        ReadCase{"commas.tsv", {{"a", "b"}, {{"x,y", "z"}, {}, {"  p ", " q"}}}},
        ReadCase{"blank_first_line.csv", {{}, {{"x", "y"}, {}, {"z"}}}},
        ReadCase{"crlf.csv", {{"a", "b"}, {{"1", "2"}, {}, {"3"}}}},
        ReadCase{"header_only.csv", {{"a", "b"}, {}}},
        // A header name of blanks is not empty.
        ReadCase{"blank_header_name.csv", {{" ", "x"}, {{"1", "2"}}}},
        ReadCase{"upper.CSV", {{"a", "b"}, {{"1", "2"}}}},
        // Names are told apart by the collating order, to which letter case matters.
        ReadCase{"case_differing_header_names.csv", {{"Name", "name"}, {{"A", "b"}}}}),
    [](const auto& info) { return PlovdexTest::CaseNameOf(info.param.file); });

TEST_F(ReadCSVTSV, KeepsTheTitleAndReplacesColumnsAndRows) {
    TableObjectProxyData table = PrefilledTable();
    UString message;
    ASSERT_TRUE(Utilities::ReadCSVTSVTable(UString(kDataDir + "crlf.csv"), table, message));
    EXPECT_EQ(table.GetTitle(), "Kept title");
    EXPECT_EQ(ContentOf(table), (Content{{"a", "b"}, {{"1", "2"}, {}, {"3"}}}));
    for (const RowObjectProxyData& row : table.GetRows()) EXPECT_TRUE(row.GetAssocs().empty());
}

TEST_F(ReadCSVTSV, AnEmptyFileKeepsTheColumnsAndEmptiesTheRows) {
    TableObjectProxyData table = PrefilledTable();
    UString message("untouched");
    ASSERT_TRUE(Utilities::ReadCSVTSVTable(UString(kDataDir + "empty.csv"), table, message));
    EXPECT_EQ(ContentOf(table), (Content{{"old"}, {}}));
    EXPECT_EQ(message, "untouched");
}

TEST_F(ReadCSVTSV, ForwardAndBackwardSlashesNameTheSameFile) {
    std::string backslashed = kDataDir + "quotes.csv";
    for (char& c : backslashed) {
        if (c == '/') c = '\\';
    }
    TableObjectProxyData forward;
    TableObjectProxyData backward;
    UString message;
    ASSERT_TRUE(Utilities::ReadCSVTSVTable(UString(kDataDir + "quotes.csv"), forward, message));
    ASSERT_TRUE(Utilities::ReadCSVTSVTable(UString(backslashed), backward, message));
    EXPECT_EQ(ContentOf(backward), ContentOf(forward));
    EXPECT_EQ(ContentOf(forward).columns, (Strings{"name", "note"}));
}

using PlovdexTest::ScopedVariable;

// The slashes become backslashes before the name is expanded; every form must still expand.
TEST_F(ReadCSVTSV, ExpandsEnvironmentReferencesInTheName) {
    const ScopedVariable data("PLOVDEX_MODEL_TEST_DATA", kDataDir);
    const ScopedVariable home("HOME", kDataDir);
    for (const char* name : {"${PLOVDEX_MODEL_TEST_DATA}/crlf.csv",
                             "$PLOVDEX_MODEL_TEST_DATA/crlf.csv", "~/crlf.csv"}) {
        TableObjectProxyData table;
        UString message;
        EXPECT_TRUE(Utilities::ReadCSVTSVTable(UString(name), table, message)) << name;
        EXPECT_EQ(ContentOf(table).columns, (Strings{"a", "b"})) << name;
    }
}

TEST_F(ReadCSVTSV, AnEmptyNameFailsWithoutAMessage) {
    TableObjectProxyData table = PrefilledTable();
    UString message("untouched");
    EXPECT_FALSE(Utilities::ReadCSVTSVTable(UString(), table, message));
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(ContentOf(table), ContentOf(PrefilledTable()));
}

// Every failure with a message, in English and in German; the record stays as it was.
struct Reason {
    const char* english;
    const char* german;
};

constexpr Reason kInvalidFile{"File to read is not in .csv or .tsv format.",
                              "Die zu lesende Datei ist nicht im Format .csv oder .tsv."};
constexpr Reason kReadError{
    "File with given specification could not be read from the operating system.",
    "Die angegebene Datei konnte nicht vom Betriebssystem gelesen werden."};
constexpr Reason kNonUnique{"Table Header column strings are required to be unique.",
                            "Die Spaltennamen im Tabellenkopf müssen eindeutig sein."};
constexpr Reason kEmptyName{"Table Header column strings cannot be empty.",
                            "Die Spaltennamen im Tabellenkopf dürfen nicht leer sein."};

struct FailureCase {
    const char* name;
    std::string file;
    Reason reason;
};

class FailureCases : public ::testing::TestWithParam<FailureCase> {
protected:
    void TearDown() override { System::L10N::SetLanguage(""); }

    void ExpectFailure(const char* language, const char* text) {
        System::L10N::SetLanguage(language);
        TableObjectProxyData table = PrefilledTable();
        UString message("earlier message");
        EXPECT_FALSE(Utilities::ReadCSVTSVTable(UString(GetParam().file), table, message));
        EXPECT_EQ(message.str(), text) << language;
        EXPECT_EQ(ContentOf(table), ContentOf(PrefilledTable()));
        EXPECT_EQ(table.GetTitle(), "Kept title");
    }
};

TEST_P(FailureCases, ReportsTheLocalisedReason) {
    ExpectFailure("en", GetParam().reason.english);
    ExpectFailure("de", GetParam().reason.german);
}

INSTANTIATE_TEST_SUITE_P(
    ReadCSVTSV, FailureCases,
    ::testing::Values(
        FailureCase{"WrongExtension", kDataDir + "table.txt", kInvalidFile},
        FailureCase{"NoExtension", kDataDir + "trailing_fields", kInvalidFile},
        FailureCase{"MissingFile", kDataDir + "missing.csv", kReadError},
        FailureCase{"EmptyHeaderName", kDataDir + "empty_header_name.csv", kEmptyName},
        // Uniqueness is tested first: two empty names are a repeated name.
        FailureCase{"TwoEmptyHeaderNames", kDataDir + "two_empty_header_names.csv", kNonUnique},
        FailureCase{"RepeatedHeaderName", kDataDir + "repeated_header_name.csv", kNonUnique},
        FailureCase{"CanonicallyEqualHeaderNames", kDataDir + "canonically_equal_header_names.csv",
                    kNonUnique}),
    CaseName);

// Files that are named like tables but cannot be read, made for the test in a directory of
// its own.
class UnreadableFile : public ::testing::Test {
protected:
    void SetUp() override { System::L10N::SetLanguage("en"); }
    void TearDown() override { System::L10N::SetLanguage(""); }

    void ExpectReadError(const std::filesystem::path& file) {
        TableObjectProxyData table = PrefilledTable();
        UString message;
        EXPECT_FALSE(Utilities::ReadCSVTSVTable(UString(file.string()), table, message));
        EXPECT_EQ(message.str(), kReadError.english);
        EXPECT_EQ(ContentOf(table), ContentOf(PrefilledTable()));
    }

    PlovdexTest::TempDirectory m_temp;
    const std::filesystem::path& m_dir = m_temp.Root();
};

TEST_F(UnreadableFile, ADirectoryDoesNotOpen) {
    std::filesystem::create_directory(m_dir / "folder.csv");
    ExpectReadError(m_dir / "folder.csv");
}

// A file that opens but fails while being read must not pass for a shorter table.
TEST_F(UnreadableFile, AFailedReadIsReportedNotTakenForTheEnd) {
    // Reading the process's own memory at offset 0 fails with an I/O error.
    std::filesystem::create_symlink("/proc/self/mem", m_dir / "memory.csv");
    ExpectReadError(m_dir / "memory.csv");
}

}  // namespace
}  // namespace Zavrel::Table
