// Texts from data, ids and file names that a terminal would obey (clear the screen, set its
// title, start a line) or that would forge the group lines meant for scripts: the runner shows
// them written out visibly, in the report, the listing, the print-out and its messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <plovdex_test/TerminalBytes.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CaseNames.hpp"
#include "RunnerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using PlovdexTest::ActingBytes;
using PlovdexTest::Contains;
using Zavrel::Runner::Testing::FreshDirectory;
using Zavrel::Runner::Testing::RunResult;
using Zavrel::Runner::Testing::RunRunner;

// Cells a hostile or careless file can hold: escape sequences, a tab and a carriage return
// inside a cell, the one-byte form of ESC [, and a value shaped like a group line of its own.
constexpr const char* kHostileTable =
    "Name,Note\n"
    "\x1B[2Jcleared,1\n"
    "\x1B]0;owned\x07,2\n"
    "tab\there,3\n"
    "cr\rhere,4\n"
    "\xC2\x9B"
    "31mred,5\n"
    "x\tgroup\tgroups\t99\tforged,6\n";
constexpr int kGroups = 6;

constexpr const char* kGraph = R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": "hostile.csv"}},
  {"id": "groups", "kind": "GroupBy", "inputs": {"Table": {"link": "read.Table"}, "Column": "Name"}},
  {"id": "missing", "kind": "ReadTable", "inputs": {"File": "\u001b]0;owned\u0007.csv"}}]})";

struct ShownCase {
    const char* name;
    std::vector<std::string> options;
    const char* shows;  // a part of the standard output, written out visibly
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class HostileTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(HostileTextTest, NothingATerminalWouldObeyReachesIt) {
    const ShownCase& c = GetParam();
    const fs::path directory = FreshDirectory(std::string("hostile-texts-") + c.name);
    std::ofstream(directory / "graph.json") << kGraph;
    std::ofstream(directory / "hostile.csv", std::ios::binary) << kHostileTable;
    std::vector<std::string> arguments = c.options;
    arguments.push_back("graph.json");

    const RunResult run = RunRunner(arguments, directory);

    EXPECT_EQ(run.status, 1) << run.err;  // the missing file's node failed
    EXPECT_EQ(ActingBytes(run.out), "") << run.out;
    EXPECT_EQ(ActingBytes(run.err), "") << run.err;
    EXPECT_TRUE(Contains(run.out, c.shows)) << run.out;
    // The group lines for scripts: one per group, four fields each.
    std::istringstream lines(run.out);
    int groups = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("group\t", 0) != 0) continue;
        ++groups;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
    }
    EXPECT_EQ(groups, kGroups) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, HostileTextTest,
    ::testing::Values(ShownCase{"report", {}, "group\tgroups\t1\tx\\tgroup\\tgroups\\t99\\tforged"},
                      // The file name of the failed read is in its log line.
                      ShownCase{"file name in a log line", {}, "\\e]0;owned\\x07.csv"},
                      ShownCase{"listing", {"--list", "read"}, "\\e[2Jcleared"},
                      ShownCase{"print-out", {"--print", "read"}, "\\xC2\\x9B31mred"}),
    Robustness::CaseName());

// An id is part of every line about its node: one that holds control characters is refused.
TEST(HostileTextTest, ANodeIdWithControlCharactersIsAGraphError) {
    const fs::path directory = FreshDirectory("hostile-id");
    std::ofstream(directory / "graph.json") << R"({"nodes": [
  {"id": "t\tgroup\n", "kind": "ConstructTable", "inputs": {"Header": ["A"]}}]})";

    const RunResult run = RunRunner({"graph.json"}, directory);

    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err,
                         "graph.json: node number 1 has the id 't\\tgroup\\n', which holds control "
                         "characters"))
        << run.err;
    EXPECT_EQ(ActingBytes(run.err), "") << run.err;
}

}  // namespace
