// The runner's standard output or the run itself cut short, as a user's pipe, disk or Ctrl-C
// does it: the files are written whatever becomes of the report, and a run ended by a signal
// leaves no temporary file and no changed file behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <vector>

#include "RunnerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using PlovdexTest::Contains;
using Zavrel::Runner::Testing::EntriesOf;
using Zavrel::Runner::Testing::FreshDirectory;
using Zavrel::Runner::Testing::ReadFile;
using Zavrel::Runner::Testing::RunResult;
using Zavrel::Runner::Testing::RunRunner;
using Zavrel::Runner::Testing::RunSetup;
using Zavrel::Runner::Testing::StartRunner;
using Zavrel::Runner::Testing::WaitForRunner;

// Reads in.csv and writes it to out.csv.
constexpr const char* kCopyGraph = R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": "in.csv"}},
  {"id": "write", "kind": "WriteTable", "inputs": {"File": "out.csv", "Table": {"link": "read.Table"}}}]})";

// Whether the process has not ended yet (it is not reaped here).
bool Running(pid_t process) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

fs::path CopyGraphFolder(const std::string& name, int rows) {
    const fs::path directory = FreshDirectory(name);
    std::ofstream(directory / "graph.json") << kCopyGraph;
    std::ofstream in(directory / "in.csv");
    in << "A,B\n";
    for (int i = 0; i < rows; ++i) in << i << ",cell " << i << "\n";
    return directory;
}

struct StdoutCase {
    const char* name;
    bool json;
    const char* stdout_path;  // null: a pipe whose reader has gone
    int status;
    const char* complaint;  // what the error stream says, or "" for nothing
};

class RunnerStdoutTest : public ::testing::TestWithParam<StdoutCase> {};

TEST_P(RunnerStdoutTest, TheFilesAreWrittenWhateverBecomesOfTheReport) {
    const StdoutCase& c = GetParam();
    const fs::path directory = CopyGraphFolder(std::string("stdout-") + c.name, 2000);
    RunSetup setup;
    int ends[2] = {-1, -1};
    if (c.stdout_path == nullptr) {
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);  // as "| head" does once it has its lines
        setup.stdout_fd = ends[1];
    } else {
        setup.stdout_fd = ::open(c.stdout_path, O_WRONLY | O_CLOEXEC);
        ASSERT_GE(setup.stdout_fd, 0);
    }
    std::vector<std::string> arguments{"--save", "results.json", "--html",    "page.html",
                                       "--list", "read",         "graph.json"};
    if (c.json) arguments.insert(arguments.begin(), "--json");

    const RunResult run = RunRunner(arguments, directory, setup);
    ::close(setup.stdout_fd);

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.complaint == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_TRUE(Contains(run.err, c.complaint)) << run.err;
    }
    EXPECT_EQ(ReadFile(directory / "out.csv"), ReadFile(directory / "in.csv"));
    EXPECT_TRUE(Contains(ReadFile(directory / "results.json"), "\"format\": \"plovdex-results\""));
    EXPECT_TRUE(Contains(ReadFile(directory / "page.html"), "</html>"));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, RunnerStdoutTest,
    ::testing::Values(
        // The reader took what it wanted: the run is what it was, and nothing is said.
        StdoutCase{"closed pipe", false, nullptr, 0, ""},
        StdoutCase{"closed pipe with json", true, nullptr, 0, ""},
        // A report lost to a full disk is no clean run.
        StdoutCase{"full disk", false, "/dev/full", 2,
                   "the results could not be written in full to the standard output (no "
                   "space is left on the device)"}),
    PlovdexTest::NameByName());

// Ctrl-C or a kill while Write Table writes: the runner is held still the moment its temporary
// file appears, so the signal surely comes while the table is being written.
TEST(RunnerSignalEndTest, ASignalWhileATableIsWrittenLeavesThePreviousFileAndNoTemporary) {
    const fs::path directory = CopyGraphFolder("signal-while-writing", 300000);
    std::ofstream(directory / "out.csv") << "previous\n";
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, directory.c_str(), IN_CREATE), 0);

    const pid_t runner = StartRunner({"graph.json"}, directory);
    ASSERT_GT(runner, 0);
    bool held = false;
    alignas(inotify_event) char events[4096];
    while (!held && Running(runner)) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        const ssize_t got = ::read(watch, events, sizeof events);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && std::string(event->name).rfind(".out.csv.", 0) == 0) {
                ::kill(runner, SIGSTOP);
                held = fs::exists(directory / event->name);  // not yet renamed over out.csv
                break;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    ::kill(runner, SIGTERM);
    ::kill(runner, SIGCONT);
    const RunResult run = WaitForRunner(runner, directory);
    if (!held) GTEST_SKIP() << "the table was written before the runner could be held";

    EXPECT_EQ(run.signal, SIGTERM) << run.status << run.err;
    EXPECT_EQ(ReadFile(directory / "out.csv"), "previous\n");
    EXPECT_EQ(EntriesOf(directory), (std::vector<std::string>{"graph.json", "in.csv", "out.csv"}));
}

}  // namespace
