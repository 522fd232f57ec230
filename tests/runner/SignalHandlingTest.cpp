// The runner's signal handling, in a child process that installs it, opens a file for writing
// and is then sent a signal: it ends by that signal and leaves neither a temporary file nor a
// changed target.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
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
