// Graphs that name their outputs from their data, through the real runner and plug-in: one file
// per group named by Format Text, kept inside the graph's folder whatever the data holds, and a
// file name taken from a cell used as it stands, never reaching into the environment.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <set>
#include <string>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;

using PlovdexTest::Contains;

// Every file below `dir`, by its path relative to it.
std::set<std::string> FilesBelow(const fs::path& dir) {
    // Tests compare the whole set, so a file too many fails them just as a missing one does.
    // Folders are not listed, which means an empty one that was created would go unnoticed.
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Files whose names start with ".runner-" are left out wherever they lie, so they cannot
        // upset the expected sets.
        if (entry.is_regular_file() && name.rfind(".runner-", 0) != 0) {
            files.insert(fs::relative(entry.path(), dir).generic_string());
        }
    }
    return files;
}

TEST(PerGroupExample, WritesOneFilePerCategoryNamedFromItBesideTheGraph) {
    const fs::path dir = CopyExample("per-group");
    const RunResult run = RunRunner({"per-group/per-group.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out,
                         "-> Text: list of 4 String: \"stock-Bearings.csv\"; "
                         "\"stock-Fasteners.csv\"; \"stock-Seals.csv\"; "
                         "\"stock-Tools.csv\"\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "-> Text: \"Bearings, Fasteners, Seals, Tools\"\n")) << run.out;
    // Run from the folder above: the names made while running are the graph folder's.
    EXPECT_EQ(FilesBelow(dir), (std::set<std::string>{
                                   "per-group/per-group.json", "per-group/stock.csv",
                                   "per-group/stock-Bearings.csv", "per-group/stock-Fasteners.csv",
                                   "per-group/stock-Seals.csv", "per-group/stock-Tools.csv"}));
    // Each group's file repeats the header and keeps the Category column, although the file name
    // already says it.
    EXPECT_EQ(ReadFile(dir / "per-group/stock-Bearings.csv"),
              "Item,Name,Category,Qty,Location\n"
              "S-200,Deep groove bearing 6204,Bearings,36,B-11\n"
              "S-201,Deep groove bearing 6305,Bearings,12,B-11\n");
    // Grouping ignores letter case: the one "fasteners" row is with the others.
    EXPECT_TRUE(Contains(ReadFile(dir / "per-group/stock-Fasteners.csv"),
                         "S-103,Spring washer M8,fasteners,610,A-02\n"));
}

TEST(PerGroupExample, ANewCategoryInTheDataGetsItsFileWithoutAChangeToTheGraph) {
    const fs::path dir = CopyExample("per-group");
    // Read before the run and compared afterwards, to show that the graph file was not rewritten.
    const std::string graph = ReadFile(dir / "per-group/per-group.json");
    // The row is appended as it is, so stock.csv has to end with a line end, or the new row would
    // run on from the last one. The stream is a temporary that closes at the end of the statement,
    // before the runner reads the file.
    std::ofstream(dir / "per-group/stock.csv", std::ios::app)
        << "S-500,Cable tie 200 mm,Electrical,900,E-01\n";
    const RunResult run = RunRunner({"per-group/per-group.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadFile(dir / "per-group/per-group.json"), graph);
    EXPECT_EQ(ReadFile(dir / "per-group/stock-Electrical.csv"),
              "Item,Name,Category,Qty,Location\nS-500,Cable tie 200 mm,Electrical,900,E-01\n");
    // The new row is the last in the table, yet its group is listed between Bearings and
    // Fasteners: the groups come in alphabetical order, not in the order of the rows.
    EXPECT_TRUE(Contains(run.out, "-> Text: \"Bearings, Electrical, Fasteners, Seals, Tools\"\n"))
        << run.out;
}

// Categories that would name other folders, the folder above, or hold a control character.
TEST(PerGroupNames, ValuesFromTheDataCannotLeadAFileOutOfThePatternsFolder) {
    // The graph lies one folder below the listed root. A name such as "out/../../escaped.csv"
    // taken literally would land directly in root, where FilesBelow would show it.
    const fs::path root = FreshDirectory("hostile");
    const fs::path dir = root / "graph";
    fs::create_directories(dir / "out");
    // The literal is broken after "\x01" because the "C" of "Co" is a hex digit and would become
    // part of the escape.
    std::ofstream(dir / "data.csv") << "Name,Group\n"
                                       "one,A/S\n"
                                       "two,..\n"
                                       "three,../../escaped\n"
                                       "four,Bad\x01"
                                       "Co\n"
                                       "five,\\\\server\\share\n";
    // Only "names" is linked to the writing node. "folders" writes nothing and is there for its
    // text, which the runner prints and the last check looks for.
    std::ofstream(dir / "graph.json") << R"({"nodes": [
        {"id": "data", "kind": "ReadTable", "inputs": {"File": "data.csv"}},
        {"id": "groups", "kind": "GroupBy",
         "inputs": {"Table": {"link": "data.Table"}, "Column": "Group"}},
        {"id": "names", "kind": "FormatText",
         "inputs": {"Pattern": "out/{}.csv", "Value": {"link": "groups.Value"}}},
        {"id": "folders", "kind": "FormatText",
         "inputs": {"Pattern": "{}/list.csv", "Value": {"link": "groups.Value"}}},
        {"id": "write", "kind": "WriteTable",
         "inputs": {"File": {"link": "names.Text"}, "Table": {"link": "groups.GroupedTables"}}}
    ]})";
    const RunResult run = RunRunner({"graph/graph.json"}, root);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Slashes, backslashes and the control character each become "_": "A/S" gives "A_S" and
    // "\\server\share" gives "__server_share". The value ".." keeps its dots here, since with
    // ".csv" after it the name "...csv" is an ordinary file name.
    EXPECT_EQ(FilesBelow(root),
              (std::set<std::string>{"graph/graph.json", "graph/data.csv", "graph/out/A_S.csv",
                                     "graph/out/...csv", "graph/out/.._.._escaped.csv",
                                     "graph/out/Bad_Co.csv", "graph/out/__server_share.csv"}));
    // Only the file name is changed; the cell inside the file keeps the value as the data had it.
    EXPECT_EQ(ReadFile(dir / "out/.._.._escaped.csv"), "Name,Group\nthree,../../escaped\n");
    // A value that is a whole folder component of the name cannot be the folder above.
    EXPECT_TRUE(Contains(run.out, "\"__/list.csv\"")) << run.out;
}

// An empty cell is an ordinary group value; left out, it would let the pattern's own "/", ".."
// or "~" lead the name to the root, the folder above or the home folder.
TEST(PerGroupNames, AnEmptyValueIsShownWhereLeavingItOutWouldLeadOut) {
    const fs::path root = FreshDirectory("empty-value");
    const fs::path dir = root / "graph";
    for (const char* folder : {"(empty)..", "A..", "(empty)~", "A~"}) {
        fs::create_directories(dir / folder);
    }
    std::ofstream(dir / "t.csv") << "Cat,V\n,1\nA,2\n";
    std::ofstream(dir / "graph.json") << R"({"nodes": [
        {"id": "data", "kind": "ReadTable", "inputs": {"File": "t.csv"}},
        {"id": "groups", "kind": "GroupBy",
         "inputs": {"Table": {"link": "data.Table"}, "Column": "Cat"}},
        {"id": "at-root", "kind": "FormatText",
         "inputs": {"Pattern": "{}/list.csv", "Value": {"link": "groups.Value"}}},
        {"id": "above", "kind": "FormatText",
         "inputs": {"Pattern": "{}../x.csv", "Value": {"link": "groups.Value"}}},
        {"id": "home", "kind": "FormatText",
         "inputs": {"Pattern": "{}~/x.csv", "Value": {"link": "groups.Value"}}},
        {"id": "write-above", "kind": "WriteTable",
         "inputs": {"File": {"link": "above.Text"}, "Table": {"link": "groups.GroupedTables"}}},
        {"id": "write-home", "kind": "WriteTable",
         "inputs": {"File": {"link": "home.Text"}, "Table": {"link": "groups.GroupedTables"}}}
    ]})";
    const RunResult run = RunRunner({"graph/graph.json"}, root);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The name at the root is not written: a broken run would write it there.
    EXPECT_TRUE(Contains(run.out,
                         "-> Text: list of 2 String: \"(empty)/list.csv\"; "
                         "\"A/list.csv\"\n"))
        << run.out;
    EXPECT_EQ(FilesBelow(root),
              (std::set<std::string>{"graph/graph.json", "graph/t.csv", "graph/(empty)../x.csv",
                                     "graph/A../x.csv", "graph/(empty)~/x.csv", "graph/A~/x.csv"}));
    EXPECT_EQ(ReadFile(dir / "(empty)../x.csv"), "Cat,V\n,1\n");
    EXPECT_EQ(ReadFile(dir / "(empty)~/x.csv"), "Cat,V\n,1\n");
}

// A file name in a cell, linked to a File port: what it says of variables and the home folder
// is not expanded, for the node nor for its notes. The home folder holds the secret files; the
// folders named "$HOME" and "~" beside the graph hold the names as they stand.
struct CellName {
    std::string name;
    std::string kind;  // of the node the cell's name is linked to
    std::string cell;
    std::string shown;    // in the report
    std::string written;  // the file written, beside the graph
};

class FileNamesFromCells : public testing::TestWithParam<CellName> {};

TEST_P(FileNamesFromCells, AreUsedAsTheyStandAndReachNoVariable) {
    const CellName& c = GetParam();
    const fs::path dir = FreshDirectory("cell-names");
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "$HOME");
    fs::create_directories(dir / "~");
    std::ofstream(dir / "home/secret.csv") << "Secret,Key\ns3cr3t,1\n";
    std::ofstream(dir / "home/secret.xml") << "<secret>s3cr3t</secret>\n";
    // A line that is not UTF-8: only a scan of this very file tells of it.
    std::ofstream(dir / "$HOME/secret.csv") << "Plain\ncaf\xe9\n";
    std::ofstream(dir / "~/secret.csv") << "Plain\ncaf\xe9\n";
    std::ofstream(dir / "$HOME/secret.xml") << "<plain/>\n";
    std::ofstream(dir / "names.csv") << "N\n" << c.cell << "\n";
    const std::string table = c.kind == "WriteTable" ? R"(, "Table": {"link": "names.Table"})" : "";
    std::ofstream(dir / "graph.json")
        << R"({"nodes": [
        {"id": "names", "kind": "ReadTable", "inputs": {"File": "names.csv"}},
        {"id": "cell", "kind": "GetCell",
         "inputs": {"Table": {"link": "names.Table"}, "Column": "N", "Row": 1}},
        {"id": "use", "kind": ")"
        << c.kind << R"(", "inputs": {"File": {"link": "cell.Cell"})" << table << "}}]}";
    RunSetup setup;
    setup.environment = {{"HOME", (dir / "home").string()}, {"API_TOKEN", "s3cr3t-value"}};
    const RunResult run = RunRunner({"--html", "page.html", "graph.json"}, dir, setup);
    EXPECT_TRUE(Contains(run.out, c.shown)) << run.out;
    for (const std::string& shown : {run.out, run.err, ReadFile(dir / "page.html")}) {
        EXPECT_FALSE(Contains(shown, "s3cr3t")) << shown;
    }
    if (!c.written.empty()) {
        EXPECT_TRUE(fs::is_regular_file(dir / c.written)) << c.written;
    }
    EXPECT_EQ(EntriesOf(dir / "home"), (std::vector<std::string>{"secret.csv", "secret.xml"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNamesFromCells,
    testing::Values(
        CellName{"variable in braces", "ReadTable", "${API_TOKEN}.csv",
                 "cannot open '${API_TOKEN}.csv' for reading", ""},
        CellName{"variable", "ReadTable", "$HOME/secret.csv",
                 "note: lines that are not UTF-8 and were read as ISO-8859-1: 1 (line 2)", ""},
        CellName{"home folder", "ReadTable", "~/secret.csv",
                 "note: lines that are not UTF-8 and were read as ISO-8859-1: 1 (line 2)", ""},
        CellName{"XML, variable in braces", "ReadXml", "${API_TOKEN}.xml", "use (ReadXml): failed",
                 ""},
        CellName{"XML, variable", "ReadXml", "$HOME/secret.xml", "-> Xml: <plain/>\n", ""},
        CellName{"written", "WriteTable", "$HOME/w1.csv", "use (WriteTable): succeeded",
                 "$HOME/w1.csv"}),
    PlovdexTest::NameByName());

TEST(PerGroupNames, APatternWithoutAPlaceIsReportedOnItsPortInTheUsersLanguage) {
    const fs::path dir = FreshDirectory("no-place");
    std::ofstream(dir / "graph.json") << R"({"nodes": [
        {"id": "name", "kind": "FormatText",
         "inputs": {"Pattern": "parts.csv", "Value": ["a", "b"]}}]})";
    const RunResult english = RunRunner({"graph.json"}, dir);
    EXPECT_EQ(english.status, 1);
    EXPECT_TRUE(Contains(english.out,
                         "name (FormatText): failed\n"
                         "  port Pattern: The pattern has no {} for the value; write {} where "
                         "the value goes.\n"))
        << english.out;
    const RunResult german = RunRunner({"--lang", "de", "graph.json"}, dir);
    EXPECT_EQ(german.status, 1);
    EXPECT_TRUE(Contains(german.out,
                         "  Port Pattern: Das Muster enthält kein {} für den Wert; schreiben Sie "
                         "{} dort, wo der Wert stehen soll.\n"))
        << german.out;
}

}  // namespace
}  // namespace Zavrel::Runner::Testing
