// Table files that cannot be read or written, met through the runner: each failure is named in
// the node's report, the other nodes still run, and no file the user had is lost.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <vector>

#include "CaseNames.hpp"
#include "RunnerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using Zavrel::Runner::Testing::EntriesOf;
using Zavrel::Runner::Testing::FreshDirectory;
using Zavrel::Runner::Testing::ReadFile;
using Zavrel::Runner::Testing::RunResult;
using Zavrel::Runner::Testing::RunRunner;
using Zavrel::Runner::Testing::RunRunnerWithFileSizeLimit;

using PlovdexTest::Contains;

// Reads `in`, writes it to `out` and reads one cell of it, so a failed write shows beside nodes
// that do not depend on it.
std::string CopyGraph(const std::string& in, const std::string& out) {
    return R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": ")" +
           in + R"("}},
  {"id": "write", "kind": "WriteTable", "inputs": {"File": ")" +
           out + R"(", "Table": {"link": "read.Table"}}},
  {"id": "cell", "kind": "GetCell", "inputs": {"Table": {"link": "read.Table"}, "Column": "A", "Row": 1}}]})";
}

TEST(RunnerWriteFaultTest, AWriteCutShortByAFileSizeLimitKeepsThePreviousFileAndTheRunGoesOn) {
    const fs::path directory = FreshDirectory("robust-write-file-size-limit");
    std::string table = "A\n";
    for (int i = 0; i < 300; ++i) table += std::string(1000, 'x') + "\n";
    std::ofstream(directory / "in.csv") << table;
    std::ofstream(directory / "out.csv") << "previous\n";
    std::ofstream(directory / "graph.json") << CopyGraph("in.csv", "out.csv");

    const RunResult run = RunRunnerWithFileSizeLimit({"graph.json"}, directory, 64 * 1024);

    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "write (WriteTable): succeeded, with messages")) << run.out;
    EXPECT_TRUE(Contains(run.out, "port File: File could not be written completely")) << run.out;
    EXPECT_TRUE(Contains(run.out, "cell (GetCell): succeeded")) << run.out;
    EXPECT_EQ(ReadFile(directory / "out.csv"), "previous\n");
    EXPECT_EQ(EntriesOf(directory), (std::vector<std::string>{"graph.json", "in.csv", "out.csv"}));
}

// Files may grow to 64 bytes only, the runner's report with them: its standard output fills up
// as on a full disk, and the first words of its complaint still fit on its error stream.
TEST(RunnerWriteFaultTest, AReportThatCannotBeWrittenIsNoCleanRun) {
    const fs::path directory = FreshDirectory("robust-report-not-written");
    std::ofstream(directory / "in.csv") << "A\n1\n";
    std::ofstream(directory / "graph.json") << CopyGraph("in.csv", "out.csv");

    const RunResult run = RunRunnerWithFileSizeLimit({"graph.json"}, directory, 64);

    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_TRUE(Contains(run.err, "plovdex-run: the results could not be written")) << run.err;
}

struct ReadFaultCase {
    const char* name;
    // Makes the file "bad.csv" in the directory (or leaves it out).
    void (*stage)(const fs::path& directory);
    const char* log;  // what the host's log line says about the file
};

void PrintTo(const ReadFaultCase& c, std::ostream* os) { *os << c.name; }

class RunnerReadFaultTest : public ::testing::TestWithParam<ReadFaultCase> {};

TEST_P(RunnerReadFaultTest, TheReadIsReportedOnTheFilePortAndItsDependentsDoNotRun) {
    const ReadFaultCase& c = GetParam();
    const fs::path directory = FreshDirectory(std::string("robust-read-fault-") + c.name);
    c.stage(directory);
    std::ofstream(directory / "out.csv") << "previous\n";
    std::ofstream(directory / "graph.json") << CopyGraph("bad.csv", "out.csv");

    const RunResult run = RunRunner({"graph.json"}, directory);

    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "read (ReadTable): failed")) << run.out;
    EXPECT_TRUE(
        Contains(run.out,
                 "port File: "
                 "File with given specification could not be read from the operating system."))
        << run.out;
    EXPECT_TRUE(Contains(run.out, c.log)) << run.out;
    EXPECT_TRUE(Contains(run.out, "write (WriteTable): not run")) << run.out;
    EXPECT_EQ(ReadFile(directory / "out.csv"), "previous\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, RunnerReadFaultTest,
    ::testing::Values(
        ReadFaultCase{"directory", [](const fs::path& d) { fs::create_directory(d / "bad.csv"); },
                      "Is a directory"},
        ReadFaultCase{"missing", [](const fs::path&) {}, "No such file or directory"},
        // Named, and classified by its name, but gone by the time it is opened.
        ReadFaultCase{
            "dangling link",
            [](const fs::path& d) { fs::create_symlink(d / "removed.csv", d / "bad.csv"); },
            "No such file or directory"},
        // Opens as a file, then fails in the first read: no part of it may pass for a table.
        ReadFaultCase{
            "read error",
            [](const fs::path& d) { fs::create_symlink("/proc/self/mem", d / "bad.csv"); },
            "Input/output error"},
        ReadFaultCase{"device",
                      [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "bad.csv"); },
                      "not a file"}),
    Robustness::CaseName());

TEST(RunnerReadFaultTest, AnUnreadableFileIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file whatever its permissions";
    const fs::path directory = FreshDirectory("robust-read-fault-unreadable");
    std::ofstream(directory / "bad.csv") << "A\n1\n";
    fs::permissions(directory / "bad.csv", fs::perms::none);
    std::ofstream(directory / "graph.json") << CopyGraph("bad.csv", "out.csv");

    const RunResult run = RunRunner({"graph.json"}, directory);

    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Permission denied")) << run.out;
    EXPECT_TRUE(Contains(run.out, "write (WriteTable): not run")) << run.out;
}

}  // namespace
