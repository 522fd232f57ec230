// The runner as a shell or a script uses it: a graph from a pipe, a check before a run, values
// for the file names given on the command line, tables written for the next program, and
// mistakes said so that a script can read them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <string>
#include <vector>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A table whose cells hold a blank and a comma: written as Write Table writes, unquoted.
constexpr const char* kTable = "Part\tName\tQty\nA-1\tBolt, M6\t5\nA-2\tNut M6\t12\n";

// Reads the table from $DATA and writes it beside the graph, so that both kinds of file
// --check looks at are there.
constexpr const char* kGraph = R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": "$DATA/parts.tsv"}},
  {"id": "write", "kind": "WriteTable", "inputs": {"Table": {"link": "read.Table"}, "File": "copy.csv"}}
]})";

// A folder holding the graph and, in data/, its table.
fs::path GraphFolder(const std::string& name) {
    const fs::path dir = FreshDirectory(name);
    fs::create_directories(dir / "data");
    PlovdexTest::WriteBytes(dir / "data" / "parts.tsv", kTable);
    PlovdexTest::WriteBytes(dir / "graph.json", kGraph);
    return dir;
}

// The runner with its standard input from `input`, in `directory`, as a shell would start it.
RunResult RunWithInput(const std::vector<std::string>& arguments, const fs::path& directory,
                       const fs::path& input) {
    std::string command = "cd '" + directory.string() + "' && '" + RunnerPath().string() + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " --lang en <'" + input.string() + "' >.runner-stdout 2>.runner-stderr";
    const int status = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(directory / ".runner-stdout");
    result.err = ReadFile(directory / ".runner-stderr");
    return result;
}

const std::string kCsv = "Part,Name,Qty\nA-1,Bolt, M6,5\nA-2,Nut M6,12\n";

TEST(GraphFromStandardInput, NamesItsFilesFromTheCurrentFolder) {
    const fs::path dir = GraphFolder("stdin");
    fs::create_directories(dir / "elsewhere");
    // The graph lies in another folder than the one the runner runs in: only "-" and the
    // current folder find data/.
    fs::rename(dir / "graph.json", dir / "elsewhere" / "graph.json");
    for (const char* name : {"-", "/dev/stdin"}) {
        const RunResult run =
            RunWithInput({"-q", "--set", "DATA=data", "--output", "read.Table", name}, dir,
                         dir / "elsewhere" / "graph.json");
        EXPECT_EQ(run.status, 0) << name << run.err;
        EXPECT_EQ(run.out, kCsv) << name;
        EXPECT_EQ(ReadFile(dir / "copy.csv"), kCsv) << name;
    }
}

// Typed at a terminal with no graph piped in, "-" says what it wants rather than "a device".
TEST(GraphFromStandardInput, AtATerminalSaysToPipeTheGraphIn) {
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
        GTEST_SKIP() << "no pseudo-terminal here";
    }
    const fs::path dir = FreshDirectory("terminal");
    const RunResult run = RunWithInput({"-"}, dir, ::ptsname(terminal));
    ::close(terminal);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the standard input (-) is a terminal here; pipe the graph in"),
              std::string::npos)
        << run.err;
}

struct CheckCase {
    const char* name;
    std::vector<std::string> arguments;
    std::function<void(const fs::path&)> spoil;
    int status;
    const char* said;  // on the standard error, or "" for a clean check
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class Check : public testing::TestWithParam<CheckCase> {};

// --check says what a run would meet, and neither runs a node nor writes a file.
TEST_P(Check, FindsTheFilesAGraphWouldMeetAndWritesNothing) {
    const fs::path dir = GraphFolder("check");
    GetParam().spoil(dir);
    std::vector<std::string> arguments = {"--check", "--html", "page.html", "--dot", "g.dot"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    arguments.push_back("graph.json");
    const std::vector<std::string> before = EntriesOf(dir);
    const RunResult run = RunRunner(arguments, dir);
    EXPECT_EQ(run.status, GetParam().status) << run.out << run.err;
    EXPECT_EQ(EntriesOf(dir), before);
    if (*GetParam().said == '\0') {
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("in order: 2 node(s), none run"), std::string::npos) << run.out;
    } else {
        EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
    }
}

const auto kUnspoiled = [](const fs::path&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    testing::Values(
        CheckCase{"in_order", {"-D", "DATA=data"}, kUnspoiled, 0, ""},
        CheckCase{"the_variable_from_the_environment_is_not_set",
                  {},
                  kUnspoiled,
                  2,
                  "names the variable $DATA, which is not set; give it with --set DATA=VALUE"},
        CheckCase{"a_file_to_read_is_missing",
                  {"--set=DATA=data"},
                  [](const fs::path& dir) { fs::remove(dir / "data" / "parts.tsv"); },
                  2,
                  "node 'read', port 'File': the file 'data/parts.tsv' cannot be read"},
        CheckCase{"a_file_to_read_is_a_folder",
                  {"--set", "DATA=data"},
                  [](const fs::path& dir) {
                      fs::remove(dir / "data" / "parts.tsv");
                      fs::create_directory(dir / "data" / "parts.tsv");
                  },
                  2,
                  "it is a folder"},
        CheckCase{"the_folder_to_write_into_is_missing",
                  {"--set", "DATA=data"},
                  [](const fs::path& dir) {
                      PlovdexTest::WriteBytes(
                          dir / "graph.json",
                          std::string(kGraph).replace(std::string(kGraph).find("copy.csv"), 8,
                                                      "out/copy.csv"));
                  },
                  2,
                  "node 'write', port 'File': 'out/copy.csv' cannot be written: the folder "
                  "'out' does not exist"}),
    PlovdexTest::NameByName());

// A value given with --set stands before the environment's, and the last one given counts.
TEST(SetValues, StandBeforeTheEnvironment) {
    const fs::path dir = GraphFolder("set");
    fs::create_directories(dir / "other");
    PlovdexTest::WriteBytes(dir / "other" / "parts.tsv", "Part\nZ-9\n");
    RunSetup setup;
    setup.environment = {{"DATA", "nowhere"}};
    const RunResult run = RunRunner(
        {"-q", "-D", "DATA=nowhere", "--set", "DATA=other", "--output", "read.Table", "graph.json"},
        dir, setup);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Part\nZ-9\n");
}

// A reference is read as the host reads it: the longest name after "$", the name in braces; a
// "$" that starts no reference stays.
TEST(SetValues, StandWhereTheEnvironmentsWouldInEachFormOfReference) {
    const fs::path dir = GraphFolder("set-forms");
    fs::create_directories(dir / "data$");
    PlovdexTest::WriteBytes(dir / "data$" / "parts.tsv", "Part\nY-1\n");
    PlovdexTest::WriteBytes(dir / "forms.json", R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": "${D}a$/$D_FILE"}}]})");
    const RunResult run = RunRunner(
        {"-q", "-D", "D=dat", "-D", "D_FILE=parts.tsv", "--output", "read.Table", "forms.json"},
        dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Part\nY-1\n");
}

struct OutputCase {
    const char* name;
    std::vector<std::string> options;
    const char* file;  // "" for the standard output
    std::string expected;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class TableOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(TableOutput, IsWrittenAsAskedWithTheReportOutOfItsWay) {
    const fs::path dir = GraphFolder("output");
    std::vector<std::string> arguments = GetParam().options;
    arguments.insert(arguments.end(), {"--set", "DATA=data", "graph.json"});
    const RunResult run = RunRunner(arguments, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const bool to_stdout = *GetParam().file == '\0';
    const std::string written = to_stdout ? run.out : ReadFile(dir / GetParam().file);
    if (GetParam().expected.front() == '{') {
        const Json value = Json::parse(written);
        EXPECT_EQ(value["header"], Json::parse(R"(["Part", "Name", "Qty"])"));
        EXPECT_EQ(value["rows"][0], Json::parse(R"(["A-1", "Bolt, M6", "5"])"));
        EXPECT_EQ(value["rowCount"], 2);
    } else {
        EXPECT_EQ(written, GetParam().expected);
    }
    // The report goes to the standard error when the table has the standard output.
    const std::string& report = to_stdout ? run.err : run.out;
    EXPECT_NE(report.find("2 nodes: 2 succeeded"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TableOutput,
    testing::Values(
        OutputCase{"csv_on_standard_output", {"--output", "read.Table"}, "", kCsv},
        OutputCase{"dash_is_standard_output", {"--output=read.Table=-"}, "", kCsv},
        OutputCase{"tsv_by_the_ending", {"--output", "read.Table=t.TSV"}, "t.TSV", kTable},
        OutputCase{"tab_is_tsv", {"--output", "read.Table=t.tab"}, "t.tab", kTable},
        OutputCase{"csv_by_the_ending", {"--output", "read.Table=t.csv"}, "t.csv", kCsv},
        OutputCase{"json_by_the_ending", {"--output", "read.Table=t.json"}, "t.json", "{"},
        OutputCase{"format_over_the_ending",
                   {"--format", "tsv", "--output", "read.Table=t.csv"},
                   "t.csv",
                   kTable},
        OutputCase{
            "json_on_standard_output", {"--output", "read.Table", "--format=json"}, "", "{"}),
    PlovdexTest::NameByName());

TEST(TableOutput, OfWhatIsNoTableIsRefusedAsCsvAndTheRunSaysSo) {
    const fs::path dir = FreshDirectory("not-a-table");
    PlovdexTest::WriteBytes(dir / "graph.json", R"({"nodes": [
  {"id": "name", "kind": "FormatText", "inputs": {"Pattern": "x{}", "Value": "1"}}]})");
    const RunResult run = RunRunner({"--output", "name.Text=t.csv", "graph.json"}, dir);
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("name.Text is not a table but"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "t.csv"));
}

// Quiet, a clean run prints nothing at all, and a failed one only what went wrong.
TEST(Quiet, LeavesOnlyWhatWasAskedFor) {
    const fs::path dir = GraphFolder("quiet");
    const RunResult clean = RunRunner({"-q", "--set", "DATA=data", "graph.json"}, dir);
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(clean.err, "");
    EXPECT_EQ(ReadFile(dir / "copy.csv"), kCsv);
    const RunResult failed = RunRunner({"-q", "--set", "DATA=nowhere", "graph.json"}, dir);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("read (ReadTable): failed\n"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("\nwrite (WriteTable): not run: "), std::string::npos) << failed.err;
    const RunResult listed =
        RunRunner({"--quiet", "--set", "DATA=data", "--list", "read", "graph.json"}, dir);
    EXPECT_EQ(listed.out.find("2 nodes"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("Bolt, M6"), std::string::npos) << listed.out;
}

// Before anything runs: a page, a DOT file, saved results or a table into a missing folder.
TEST(OutputFiles, IntoAMissingFolderAreRefusedBeforeTheRun) {
    for (const char* option : {"--html", "--save", "--dot", "--output"}) {
        const fs::path dir = GraphFolder(option + 2);
        const std::string file =
            std::string(option) == "--output" ? "read.Table=no/t.csv" : std::string("no/file");
        const RunResult run = RunRunner({option, file, "--set", "DATA=data", "graph.json"}, dir);
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_NE(run.err.find("the folder 'no' does not exist; nothing there was changed"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(dir / "copy.csv")) << option << ": the graph ran";
    }
}

// The dot is what is wrong with such an id, and the message says so.
TEST(GraphMistakes, AnIdWithADotIsToldWhyItCannotHoldOne) {
    const fs::path dir = FreshDirectory("dotted");
    PlovdexTest::WriteBytes(dir / "graph.json", R"({"nodes": [
  {"id": "parts.csv", "kind": "ReadTable", "inputs": {"File": "parts.csv"}}]})");
    const RunResult run = RunRunner({"graph.json"}, dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("has the id 'parts.csv', which holds a dot; links name an output as "
                           "NODE.PORT, so an id cannot hold one: write it without, such as "
                           "'parts-csv'"),
              std::string::npos)
        << run.err;
}

TEST(KindsAsJson, ListEveryKindWithItsPortsOrTheOneNamed) {
    const fs::path dir = FreshDirectory("kinds");
    const RunResult all = RunRunner({"--kinds", "--json"}, dir);
    ASSERT_EQ(all.status, 0) << all.err;
    const Json kinds = Json::parse(all.out);
    const auto read = std::find_if(kinds["kinds"].begin(), kinds["kinds"].end(),
                                   [](const Json& k) { return k["name"] == "ReadTable"; });
    ASSERT_NE(read, kinds["kinds"].end());
    EXPECT_EQ((*read)["title"], "Read Table");
    EXPECT_EQ((*read)["ports"][1],
              Json::parse(R"({"name": "Table", "direction": "out", "value": "a Table object"})"));
    EXPECT_EQ(kinds["operators"][2]["symbol"], "<");
    EXPECT_FALSE(kinds["types"].empty());

    const RunResult one = RunRunner({"--kinds", "WriteTable", "--json"}, dir);
    ASSERT_EQ(one.status, 0) << one.err;
    const Json only = Json::parse(one.out);
    ASSERT_EQ(only["kinds"].size(), 1u);
    EXPECT_EQ(only["kinds"][0]["name"], "WriteTable");
    EXPECT_FALSE(only.contains("types"));

    const RunResult unknown = RunRunner({"--kinds", "ReadTabel"}, dir);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("'ReadTabel' is not a node kind (did you mean 'ReadTable'?)"),
              std::string::npos)
        << unknown.err;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* problem;
};

void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class JsonUsageErrors : public testing::TestWithParam<UsageCase> {};

// With --json, a script reads every mistake from the standard output, as it reads a graph's.
TEST_P(JsonUsageErrors, AreJsonOnTheStandardOutput) {
    const fs::path dir = GraphFolder("usage");
    const RunResult run = RunRunner(GetParam().arguments, dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "");
    const Json json = Json::parse(run.out);
    EXPECT_EQ(json["exitStatus"], 2);
    ASSERT_EQ(json["errors"].size(), 1u) << run.out;
    EXPECT_EQ(json["errors"][0]["problem"], GetParam().problem);
    EXPECT_EQ(json["errors"][0]["usage"], true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonUsageErrors,
    testing::Values(
        UsageCase{"unknown_option", {"--json", "--bogus", "g"}, "unknown option --bogus"},
        UsageCase{"no_graph", {"--json"}, "no graph file given"},
        UsageCase{"unknown_listed_node",
                  {"--json", "--set", "DATA=data", "--list", "nope", "graph.json"},
                  "--list nope: the graph has no node of this id; its nodes are: read, write"},
        UsageCase{
            "missing_folder",
            {"--json", "--html", "no/p.html", "graph.json"},
            "'no/p.html' cannot be written: the folder 'no' does not exist; nothing there was "
            "changed"}),
    PlovdexTest::NameByName());

}  // namespace
}  // namespace Zavrel::Runner::Testing
