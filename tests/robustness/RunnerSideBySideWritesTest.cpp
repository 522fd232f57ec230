// Many files written side by side by one Write Table, as a user's Ctrl-C or a nearly full disk
// meets them: a signal leaves no temporary file of any thread behind, and files that fit on
// the disk one after the other are written whatever the threads' timing.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <plovdex_test/StagedFaults.hpp>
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
using Zavrel::Runner::Testing::StartRunner;
using Zavrel::Runner::Testing::WaitForRunner;

// One file per group of in.csv's first column, written side by side on the host's threads.
constexpr const char* kPerGroupGraph = R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": "in.csv"}},
  {"id": "groups", "kind": "GroupBy", "inputs": {"Table": {"link": "read.Table"}, "Column": "G"}},
  {"id": "names", "kind": "FormatText",
   "inputs": {"Pattern": "out/part-{}.csv", "Value": {"link": "groups.Value"}}},
  {"id": "write", "kind": "WriteTable",
   "inputs": {"File": {"link": "names.Text"}, "Table": {"link": "groups.GroupedTables"}}}]})";

struct SignalCase {
    const char* name;
    int threads;
    int rows;
    int groups;
    int number;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

// Waits until a file whose name starts with a dot appears in the folder `watch` looks at; false
// when none came before the runner ended (its events stopped).
bool AwaitTemporary(int watch, pid_t runner) {
    alignas(inotify_event) char events[4096];
    for (;;) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            if (::kill(runner, 0) != 0) return false;
            continue;
        }
        const ssize_t got = ::read(watch, events, sizeof events);
        if (got <= 0) return false;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && event->name[0] == '.') return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

class RunnerSideBySideSignalTest : public ::testing::TestWithParam<SignalCase> {};

// The signal comes as soon as the first temporary file exists, while the threads go on
// beginning others: twenty rounds, as where they stand then differs from one to the next.
TEST_P(RunnerSideBySideSignalTest, LeavesNoTemporaryFileOfAnyThread) {
    const SignalCase& c = GetParam();
    const fs::path directory = FreshDirectory("signal");
    std::ofstream(directory / "graph.json") << kPerGroupGraph;
    {
        std::ofstream in(directory / "in.csv");
        in << "G,A,B\n";
        for (int i = 0; i < c.rows; ++i)
            in << "c" << i % c.groups << "," << i << ",cell " << i << "\n";
    }
    const fs::path out = directory / "out";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(out);
        fs::create_directory(out);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, out.c_str(), IN_CREATE), 0);
        const pid_t runner =
            StartRunner({"--threads", std::to_string(c.threads), "graph.json"}, directory);
        ASSERT_GT(runner, 0);
        const bool begun = AwaitTemporary(watch, runner);
        ::close(watch);
        ::kill(runner, c.number);
        const RunResult run = WaitForRunner(runner, directory);
        EXPECT_TRUE(begun);
        EXPECT_EQ(run.signal, c.number) << run.status << run.err;
        std::vector<std::string> left;
        for (const std::string& name : EntriesOf(out)) {
            if (name[0] == '.') left.push_back(name);
        }
        EXPECT_EQ(left, std::vector<std::string>{}) << left.size() << " left";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, RunnerSideBySideSignalTest,
                         ::testing::Values(SignalCase{"5000 groups on 16 threads terminated", 16,
                                                      100000, 5000, SIGTERM},
                                           SignalCase{"2000 groups on 100 threads interrupted", 100,
                                                      400000, 2000, SIGINT}),
                         Robustness::CaseName());

struct NearlyFullCase {
    const char* name;
    int bytes;   // of each table's file; the disk has 1 MiB, each old file 300 000 bytes
    int status;  // the run's
};

void PrintTo(const NearlyFullCase& c, std::ostream* os) { *os << c.name; }

class RunnerNearlyFullDiskTest : public ::testing::TestWithParam<NearlyFullCase> {};

// Two files of 300 000 bytes replaced by two tables of the same size on a disk of 1 MiB: one
// after the other they fit (as cp and mv would replace them), both new ones beside both old
// ones do not. Ten rounds, as the threads' timing would otherwise decide. Tables too large for
// the disk fail, and the old files stay whole.
TEST_P(RunnerNearlyFullDiskTest, WritesWhatFitsOneFileAfterTheOther) {
    const NearlyFullCase& c = GetParam();
    const fs::path directory = FreshDirectory("nearly-full");
    for (const char* name : {"in-a.csv", "in-c.csv"}) {
        std::ofstream in(directory / name);
        in << "A,B\n";
        const std::string line = std::string(20, name[3]) + "," + std::string(20, name[3]) + "\n";
        for (std::size_t size = 4; size < static_cast<std::size_t>(c.bytes); size += line.size()) {
            in << line;
        }
    }
    const std::string old(300000, 'o');
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        PlovdexTest::SmallFileSystem disk(std::size_t{1} << 20);
        if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
        const fs::path a = disk.Root() / "a.csv";
        const fs::path b = disk.Root() / "c.csv";
        std::ofstream(a) << old;
        std::ofstream(b) << old;
        std::ofstream(directory / "graph.json") << R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": ["in-a.csv", "in-c.csv"]}},
  {"id": "write", "kind": "WriteTable",
   "inputs": {"File": [")" << a.string() << R"(", ")"
                                                << b.string()
                                                << R"("], "Table": {"link": "read.Table"}}}]})";

        const RunResult run = RunRunner({"graph.json"}, directory);

        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_EQ(ReadFile(a), c.status == 0 ? ReadFile(directory / "in-a.csv") : old);
        EXPECT_EQ(ReadFile(b), c.status == 0 ? ReadFile(directory / "in-c.csv") : old);
        EXPECT_EQ(EntriesOf(disk.Root()), (std::vector<std::string>{"a.csv", "c.csv"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RunnerNearlyFullDiskTest,
                         ::testing::Values(NearlyFullCase{"fit one after the other", 300000, 0},
                                           NearlyFullCase{"too large for the disk", 500000, 1}),
                         Robustness::CaseName());

}  // namespace
