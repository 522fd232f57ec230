// The runner's signal handling, in a child process that installs it, opens a file for writing
// and is then sent a signal: it ends by that signal and leaves neither a temporary file nor a
// changed target, also while threads that take no signals go on writing beside the handler.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <thread>
#include <vector>
#include <zavrel/files/AtomicFileWriter.hpp>

#include "cli/SignalHandling.hpp"

namespace Zavrel::Runner {
namespace {

using Files::AtomicFileWriter;

struct SignalCase {
    const char* name;
    int number;
    bool ignored_before;  // ignored when the runner started (as under nohup)
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

// What the child did: ended by a signal (its number), or exited (its status, negated).
int Outcome(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return 0;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

class RunnerSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(RunnerSignalTest, EndsByTheSignalAndLeavesTheTargetAsItWas) {
    const SignalCase& c = GetParam();
    PlovdexTest::TempDirectory dir;
    const std::string target = dir.Path("out.csv");
    PlovdexTest::WriteBytes(target, "old\n");

    const pid_t child = ::fork();
    if (child == 0) {
        if (c.ignored_before) ::signal(c.number, SIG_IGN);
        InstallSignalHandling();
        std::unique_ptr<AtomicFileWriter> writer;
        if (AtomicFileWriter::Open(target, writer) != 0) ::_exit(3);
        writer->Write("new\n");
        ::raise(c.number);
        // Still here: the signal was ignored, and the write goes on as usual.
        ::_exit(writer->Commit() == 0 ? 4 : 5);
    }

    const int outcome = Outcome(child);
    if (c.ignored_before) {
        EXPECT_EQ(outcome, -4);
        EXPECT_EQ(PlovdexTest::ReadBytes(target), "new\n");
    } else {
        EXPECT_EQ(outcome, c.number);
        EXPECT_EQ(PlovdexTest::ReadBytes(target), "old\n");
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.csv"});
}

INSTANTIATE_TEST_SUITE_P(Signals, RunnerSignalTest,
                         ::testing::Values(SignalCase{"interrupt", SIGINT, false},
                                           SignalCase{"terminate", SIGTERM, false},
                                           SignalCase{"hang up", SIGHUP, false},
                                           SignalCase{"hang up under nohup", SIGHUP, true}),
                         PlovdexTest::NameByName());

// Threads that write files side by side, as the host's do, keep on writing while the handler
// runs on the main thread: each opens writer after writer (letting the oldest of a few go), and
// the signal comes once every thread holds one. More threads than a fixed record of the files
// would hold, and a few that go on creating files while the handler removes them: nothing may
// be left either way. Twenty rounds each, as the threads' timing differs from one to the next.
struct BusySignalCase {
    const char* name;
    int threads;
    int number;
};

void PrintTo(const BusySignalCase& c, std::ostream* os) { *os << c.name; }

// The child: never returns.
[[noreturn]] void WriteOnThreadsUntilTheSignal(const PlovdexTest::TempDirectory& dir,
                                               const BusySignalCase& c) {
    InstallSignalHandling();
    // The threads begin with the ending signals blocked, as the host's worker threads do.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, number);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::atomic<int> started{0};
    for (int t = 0; t < c.threads; ++t) {
        std::thread([&dir, &started, t] {
            constexpr int kHeld = 2;
            std::unique_ptr<AtomicFileWriter> writers[kHeld];
            for (int i = 0;; ++i) {
                std::unique_ptr<AtomicFileWriter>& writer = writers[i % kHeld];
                writer.reset();
                const std::string name = "g-" + std::to_string(t) + "-" + std::to_string(i);
                AtomicFileWriter::Open(dir.Path(name), writer, AtomicFileWriter::Reporting::Quiet);
                if (writer) writer->Write("row\n");
                if (i == 0) started.fetch_add(1);
            }
        }).detach();
    }
    pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
    while (started.load() < c.threads) std::this_thread::yield();
    ::raise(c.number);
    ::_exit(3);  // still here: the signal did not end the process
}

class RunnerBusySignalTest : public ::testing::TestWithParam<BusySignalCase> {};

TEST_P(RunnerBusySignalTest, LeavesNoTemporaryOfTheThreadsThatGoOnWriting) {
    const BusySignalCase& c = GetParam();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        PlovdexTest::TempDirectory dir;
        const pid_t child = ::fork();
        if (child == 0) WriteOnThreadsUntilTheSignal(dir, c);
        ASSERT_GT(child, 0);
        EXPECT_EQ(Outcome(child), c.number);
        const std::vector<std::string> left = dir.Names();
        EXPECT_EQ(left, std::vector<std::string>{}) << left.size() << " left";
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, RunnerBusySignalTest,
                         ::testing::Values(BusySignalCase{"16 threads terminated", 16, SIGTERM},
                                           BusySignalCase{"100 threads interrupted", 100, SIGINT},
                                           BusySignalCase{"100 threads hung up", 100, SIGHUP}),
                         PlovdexTest::NameByName());

// A reader gone away and a file size limit make writes fail, which the runner reports, instead
// of ending it part way.
TEST(RunnerSignalTest, AClosedPipeAndAFileSizeLimitFailWritesInsteadOfEndingTheProcess) {
    const pid_t child = ::fork();
    if (child == 0) {
        InstallSignalHandling();
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(3);
        ::close(ends[0]);
        const bool pipe_failed = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
        ::raise(SIGXFSZ);
        ::_exit(pipe_failed ? 0 : 4);
    }
    EXPECT_EQ(Outcome(child), 0);
}

}  // namespace
}  // namespace Zavrel::Runner
