// Broken and hostile graph files given to the runner, as a user would: whatever the file holds,
// the runner exits with 2 and names the file and the problem, and runs nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <thread>
#include <vector>

#include "CaseNames.hpp"
#include "RunnerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using Zavrel::Runner::Testing::FreshDirectory;
using Zavrel::Runner::Testing::RunResult;
using Zavrel::Runner::Testing::RunRunner;

using PlovdexTest::Repeated;

constexpr int kDeep = 100000;

// A list nested kDeep levels, and an object nested as deep: far beyond any real graph.
std::string DeepList() { return Repeated("[", kDeep) + Repeated("]", kDeep); }
std::string DeepObject() { return Repeated("{\"a\":", kDeep) + "1" + Repeated("}", kDeep); }

// One Read Table node whose File input is `value`.
std::string ReadTableWithFile(const std::string& value) {
    return R"({"nodes": [{"id": "read", "kind": "ReadTable", "inputs": {"File": )" + value + "}}]}";
}

// A Get Row node whose RowNumber is written as `number`.
std::string GetRowWithNumber(const std::string& number) {
    return R"({"nodes": [
  {"id": "t", "kind": "ConstructTable", "inputs": {"Header": ["A"]}},
  {"id": "row", "kind": "GetRow", "inputs": {"Table": {"link": "t.Table"}, "RowNumber": )" +
           number + "}}]}";
}

// The runner's answer to a file it refuses: status 2, the file named with the problem.
void ExpectRefused(const RunResult& run, const char* file, const char* problem) {
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
}

// A results file whose outputs are `outputs`.
std::string Results(const std::string& outputs) {
    return R"({"format": "plovdex-results", "version": 1, "graph": "graph.json", "outputs": )" +
           outputs + "}";
}

// Runs an empty graph with --load of a results file holding `results`.
RunResult LoadResults(const std::string& name, const std::string& results) {
    const fs::path directory = FreshDirectory("hostile-results-" + name);
    std::ofstream(directory / "graph.json") << R"({"nodes": []})";
    std::ofstream(directory / "results.json") << results;
    return RunRunner({"--load", "results.json", "graph.json"}, directory);
}

struct GraphCase {
    const char* name;
    std::function<std::string()> graph;
    const char* problem;  // a part of what the runner says on its error stream
};

void PrintTo(const GraphCase& c, std::ostream* os) { *os << c.name; }

class HostileGraphFileTest : public ::testing::TestWithParam<GraphCase> {};

TEST_P(HostileGraphFileTest, IsRefusedWithItsProblemAndNothingRuns) {
    const GraphCase& c = GetParam();
    const fs::path directory = FreshDirectory(std::string("hostile-graph-") + c.name);
    std::ofstream(directory / "graph.json", std::ios::binary) << c.graph();

    const RunResult run = RunRunner({"graph.json"}, directory);

    ExpectRefused(run, "graph.json", c.problem);
    EXPECT_EQ(run.out.find("succeeded"), std::string::npos) << run.out;
}

const char* const kTooDeep = "deeper than";

INSTANTIATE_TEST_SUITE_P(
    Graphs, HostileGraphFileTest,
    ::testing::Values(
        GraphCase{"empty", [] { return std::string(); }, "malformed JSON"},
        GraphCase{"truncated in a key",
                  [] {
                      return std::string(
                          R"({"nodes": [{"id": "read", "kind": "ReadTable", "inputs": {"Fi)");
                  },
                  "graph.json:1:"},
        GraphCase{"truncated after a value",
                  [] { return std::string(R"({"nodes": [{"id": "read", "kind": "ReadTable")"); },
                  "malformed JSON"},
        GraphCase{"binary bytes", [] { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); },
                  "graph.json:1:1: the file is not UTF-8 text: the byte 0x89 here"},
        GraphCase{"utf-16 text", [] { return std::string("\xFF\xFE{\0}\0", 6); },
                  "graph.json: the file is UTF-16 or UTF-32 text; save it as UTF-8"},
        GraphCase{"utf-16 text without a byte order mark", [] { return std::string("{\0}\0", 4); },
                  "UTF-16 or UTF-32 text"},
        // A graph saved in Latin-1: the umlaut is one byte that UTF-8 does not take.
        GraphCase{"latin-1 text", [] { return ReadTableWithFile("\"\n  M\xFCnchen.csv\""); },
                  "graph.json:2:4: the file is not UTF-8 text: the byte 0xFC here"},
        // The parser alone keeps the last: the first list of nodes would vanish unseen.
        GraphCase{"two node lists",
                  [] {
                      return std::string(R"({"nodes": [{"id": "a", "kind": "ReadTable"}],
 "nodes": []})");
                  },
                  "graph.json:2:2: the key 'nodes' is given twice in one object, first at line 1, "
                  "column 2"},
        GraphCase{
            "a key written twice, once with escapes",
            [] {
                return std::string(
                    R"({"nodes": [{"id": "a", "kind": "ReadTable", "inputs": {"File": "x.csv", "\u0046ile": "y.csv"}}]})");
            },
            "graph.json:1:73: the key 'File' is given twice in one object, first at line 1, "
            "column 56"},
        // Escapes of characters beyond ASCII, one of them a surrogate pair, name the same key.
        GraphCase{
            "a key beyond ascii written twice, once with escapes",
            [] {
                return std::string(
                    R"({"nodes": [{"id": "a", "kind": "ReadTable", "inputs": {"Gr\u00f6\u00dfe\ud83d\udc4d": 1, )"
                    "\"Gr\xC3\xB6\xC3\x9F"
                    "e\xF0\x9F\x91\x8D\": 2}}]}");
            },
            "the key 'Gr\xC3\xB6\xC3\x9F"
            "e\xF0\x9F\x91\x8D' is given twice in one object"},
        GraphCase{"lists nested without end", [] { return Repeated("[", kDeep); }, kTooDeep},
        GraphCase{"deep list as the whole graph", DeepList, kTooDeep},
        // A deep value beside other keys: growing the object copies the value, once a level.
        GraphCase{"deep comment",
                  [] { return R"({"comment": )" + DeepList() + R"(, "nodes": []})"; }, kTooDeep},
        GraphCase{"deep node comment",
                  [] {
                      return R"({"nodes": [{"id": "read", "comment": )" + DeepObject() +
                             R"(, "kind": "ReadTable", "inputs": {}}]})";
                  },
                  kTooDeep},
        GraphCase{"deep input value", [] { return ReadTableWithFile(DeepList()); }, kTooDeep},
        GraphCase{"deep link",
                  [] { return ReadTableWithFile(R"({"link": )" + DeepObject() + "}"); }, kTooDeep},
        GraphCase{"deep entity reference",
                  [] { return ReadTableWithFile(R"({"entity": )" + DeepList() + "}"); }, kTooDeep},
        GraphCase{"deep entity declaration",
                  [] {
                      return R"({"entities": [{"name": )" + DeepObject() + R"(, "tag": )" +
                             DeepList() + R"(}], "nodes": []})";
                  },
                  kTooDeep},
        GraphCase{"two nodes in a cycle",
                  [] {
                      return std::string(R"({"nodes": [
  {"id": "a", "kind": "AddRow", "inputs": {"Table": {"link": "b.ModifiedTable"}, "Row": [{"link": "row.Row"}]}},
  {"id": "b", "kind": "AddRow", "inputs": {"Table": {"link": "a.ModifiedTable"}, "Row": [{"link": "row.Row"}]}},
  {"id": "row", "kind": "ConstructRow", "inputs": {"Cells": ["x"]}}]})");
                  },
                  "a -> b -> a"},
        GraphCase{"node taking its own output",
                  [] {
                      return std::string(R"({"nodes": [
  {"id": "a", "kind": "AddRow", "inputs": {"Table": {"link": "a.ModifiedTable"}, "Row": []}}]})");
                  },
                  "node 'a', port 'Table'"},
        GraphCase{"integer beyond 32 bits", [] { return GetRowWithNumber("2147483648"); },
                  "node 'row', port 'RowNumber'"},
        GraphCase{"integer below 32 bits", [] { return GetRowWithNumber("-2147483649"); },
                  "node 'row', port 'RowNumber'"},
        GraphCase{"integer beyond 64 bits", [] { return GetRowWithNumber("99999999999999999999"); },
                  "node 'row', port 'RowNumber'"},
        GraphCase{"number beyond a double", [] { return GetRowWithNumber("1e400"); }, "1e400"},
        GraphCase{"NaN literal", [] { return GetRowWithNumber("NaN"); }, "graph.json:3:"}),
    Robustness::CaseName());

// Stored results are read by the same parser: a deep file there is refused the same way.
TEST(HostileResultsFileTest, DeepStoredResultsAreRefused) {
    ExpectRefused(LoadResults("deep", Results(R"({"n": {"p": )" + DeepObject() + "}}")),
                  "results.json", kTooDeep);
}

// Results files that are broken or were edited by hand: each wrong value is named, and none is
// taken as another value than the one written.
struct ResultsCase {
    const char* name;
    std::string results;
    const char* problem;  // a part of what the runner says on its error stream
};

void PrintTo(const ResultsCase& c, std::ostream* os) { *os << c.name; }

class HostileResultsValueTest : public ::testing::TestWithParam<ResultsCase> {};

TEST_P(HostileResultsValueTest, IsRefusedWithWhatIsWrong) {
    const ResultsCase& c = GetParam();
    ExpectRefused(LoadResults(c.name, c.results), "results.json", c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Results, HostileResultsValueTest,
    ::testing::Values(
        ResultsCase{"format not a text", R"({"format": 5, "version": 1, "outputs": {}})",
                    "not a results file"},
        ResultsCase{"integer beyond 32 bits", Results(R"({"n": {"p": {"integer": 99999999999}}})"),
                    "99999999999 is not an integer of 32 bits"},
        // Cut down to 32 bits, this one would read as row 1.
        ResultsCase{"integer that wraps to one",
                    Results(R"({"n": {"p": {"integer": 4294967297}}})"),
                    "4294967297 is not an integer of 32 bits"},
        ResultsCase{"integer below 32 bits", Results(R"({"n": {"p": {"integer": -2147483649}}})"),
                    "-2147483649 is not an integer of 32 bits"},
        ResultsCase{"fraction as an integer", Results(R"({"n": {"p": {"integer": 1.5}}})"),
                    "1.5 is not an integer of 32 bits"},
        ResultsCase{"text as an integer", Results(R"({"n": {"p": {"integer": "1"}}})"),
                    "'n.p' cannot be brought back"},
        ResultsCase{"negative entity tag", Results(R"({"n": {"p": {"entity": -1}}})"),
                    "entity tag -1"},
        // Taken as said, these would reach a node that trusts the list's type.
        ResultsCase{"texts said to be tables",
                    Results(R"({"n": {"p": {"list": [{"type": "Table", "null": true},
                                   {"string": "a"}], "element": "Table"}}})"),
                    "the list's elements are said to be of the type 'Table', but element number 2 "
                    "is of the type 'String'"},
        ResultsCase{"rows that are integers",
                    Results(R"({"n": {"p": {"type": "Table", "properties": {"Title": "t",
                                   "Header": ["A"], "Rows": {"list": [{"integer": 1}],
                                   "element": "Table"}}}}})"),
                    "said to be of the type 'Row', but element number 1 is of the type 'Integer'"},
        ResultsCase{"unknown element type",
                    Results(R"({"n": {"p": {"list": [], "element": "Gadget"}}})"),
                    "of the type 'Gadget', which neither the host nor a loaded plug-in knows"},
        ResultsCase{"an output stored twice",
                    Results(R"({"n": {"p": {"integer": 1}, "p": {"integer": 2}}})"),
                    "the key 'p' is given twice in one object"},
        ResultsCase{"rows that are no list",
                    Results(R"({"n": {"p": {"type": "Table", "properties": {"Title": "t",
                                   "Header": ["A"], "Rows": {"integer": 3}}}}})"),
                    "'n.p' cannot be brought back"}),
    Robustness::CaseName());

// Nesting a real graph needs stays well within the limit, strings full of brackets included.
TEST(HostileGraphFileLimitTest, BracketsInsideTextsDoNotCountAsNesting) {
    const fs::path directory = FreshDirectory("hostile-graph-brackets-in-text");
    std::ofstream(directory / "graph.json")
        << R"({"comment": ")" << Repeated("[{", kDeep) << R"(\"", "nodes": [
  {"id": "t", "kind": "ConstructTable", "inputs": {"Header": ["A"]}}]})";

    const RunResult run = RunRunner({"graph.json"}, directory);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("t (ConstructTable): succeeded"), std::string::npos) << run.out;
}

}  // namespace

namespace {

// Graph and results files that are no file, or more than the runner reads: each is named with
// what it is, before anything is read from it.
struct InputFileCase {
    const char* name;
    bool as_results;  // given to --load, else as the graph
    // Makes the input in the folder and returns its name there.
    std::function<std::string(const fs::path&)> stage;
    const char* limit;  // PLOVDEX_INPUT_LIMIT, or null
    const char* problem;
};

void PrintTo(const InputFileCase& c, std::ostream* os) { *os << c.name; }

class HostileInputFileTest : public ::testing::TestWithParam<InputFileCase> {};

// A named pipe that a writer fills with `bytes` once the runner opens it.
std::string FeedPipe(const fs::path& directory, const std::string& bytes) {
    const fs::path pipe = directory / "pipe";
    ::mkfifo(pipe.c_str(), 0600);
    std::thread([pipe, bytes] {
        std::ofstream out(pipe, std::ios::binary);
        out << bytes;
    }).detach();
    return "pipe";
}

TEST_P(HostileInputFileTest, IsNamedWithWhatItIs) {
    const InputFileCase& c = GetParam();
    const fs::path directory = FreshDirectory(std::string("hostile-input-") + c.name);
    std::ofstream(directory / "graph.json") << R"({"nodes": []})";
    const std::string input = c.stage(directory);
    Zavrel::Runner::Testing::RunSetup setup;
    if (c.limit) setup.environment.emplace_back("PLOVDEX_INPUT_LIMIT", c.limit);
    const std::vector<std::string> arguments =
        c.as_results ? std::vector<std::string>{"--load", input, "graph.json"}
                     : std::vector<std::string>{input};

    const RunResult run = RunRunner(arguments, directory, setup);

    ExpectRefused(run, input.c_str(), c.problem);
}

const char* const kNotAFile = "cannot be read: it is a folder, not a regular file";

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileInputFileTest,
    ::testing::Values(
        InputFileCase{"graph folder", false,
                      [](const fs::path& d) {
                          fs::create_directory(d / "graphs");
                          return std::string("graphs");
                      },
                      nullptr, kNotAFile},
        InputFileCase{"results folder", true,
                      [](const fs::path& d) {
                          fs::create_directory(d / "results");
                          return std::string("results");
                      },
                      nullptr, kNotAFile},
        // Endless: read whole, it would take all the memory there is.
        InputFileCase{"graph device", false,
                      [](const fs::path&) { return std::string("/dev/zero"); }, nullptr,
                      "cannot be read: it is a device, not a regular file"},
        InputFileCase{"results device", true,
                      [](const fs::path&) { return std::string("/dev/zero"); }, nullptr,
                      "cannot be read: it is a device, not a regular file"},
        InputFileCase{"graph larger than the limit", false,
                      [](const fs::path& d) {
                          std::ofstream(d / "big.json")
                              << R"({"nodes": [], "comment": ")" << std::string(5000, 'c') << "\"}";
                          return std::string("big.json");
                      },
                      "4K",
                      "cannot be read: it holds more than 4096 bytes, the most the runner reads "
                      "(PLOVDEX_INPUT_LIMIT sets another limit)"},
        InputFileCase{"pipe larger than the limit", true,
                      [](const fs::path& d) { return FeedPipe(d, std::string(5000, ' ')); }, "4K",
                      "cannot be read: it holds more than 4096 bytes"}),
    Robustness::CaseName());

// A pipe is read as a file is: a graph made by another program runs.
TEST(HostileInputFileTest, AGraphFromAPipeRuns) {
    const fs::path directory = FreshDirectory("graph-from-pipe");
    const std::string input = FeedPipe(
        directory,
        R"({"nodes": [{"id": "t", "kind": "ConstructTable", "inputs": {"Header": ["A"]}}]})");
    const RunResult run = RunRunner({input}, directory);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("t (ConstructTable): succeeded"), std::string::npos) << run.out;
}

TEST(HostileInputFileTest, ALimitThatIsNoSizeIsAUsageError) {
    const fs::path directory = FreshDirectory("bad-limit");
    std::ofstream(directory / "graph.json") << R"({"nodes": []})";
    for (const char* limit : {"lots", "0", "12T", "-1"}) {
        SCOPED_TRACE(limit);
        Zavrel::Runner::Testing::RunSetup setup;
        setup.environment.emplace_back("PLOVDEX_INPUT_LIMIT", limit);
        const RunResult run = RunRunner({"graph.json"}, directory, setup);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(std::string("PLOVDEX_INPUT_LIMIT=") + limit + " is not a size"),
                  std::string::npos)
            << run.err;
    }
}

}  // namespace
