// The line that says, on a terminal, how a node goes while it runs: shown once the node has run
// for a second, rewritten in place and erased before the node's progress line; never when the
// standard error is not a terminal, nor under -q or --json. The node is a Read Table of a named
// pipe that the test fills, pauses and ends, so it runs as long as the test wants.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kErase = "\r\x1b[K";
constexpr const char* kLiveStart = "\rplovdex-run: [1/1] read (ReadTable) running, ";

// Rows enough for the reader to hand out several chunks before the pause.
std::string Rows(std::size_t first, std::size_t count) {
    std::string rows;
    for (std::size_t r = first; r < first + count; ++r) {
        rows += "P" + std::to_string(r) + ",bolt nut washer bracket flange,CAT-01,Supplier 001," +
                std::to_string(r % 1000) + ",1.5,2.5,active\n";
    }
    return rows;
}

// Opens the pipe for writing once the runner has opened it for reading; -1 if it never does.
int OpenWhenRead(const fs::path& pipe) {
    for (int wait = 0; wait < 10000; ++wait) {
        const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Everything the terminal's other end has received, until the runner's side is closed.
std::string Drain(int master) {
    std::string got;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

struct LiveCase {
    const char* name;
    std::vector<std::string> options;
    bool terminal;                 // the runner's standard error is a terminal
    bool shown;                    // the live line is expected
    const char* report;            // on the standard output
    unsigned short columns = 200;  // of the terminal
};

class LiveLineTest : public testing::TestWithParam<LiveCase> {};

TEST_P(LiveLineTest, ShowsTheRunningNodeOnlyOnATerminalForAPersonReadingTheReport) {
    const LiveCase& c = GetParam();
    const fs::path dir = FreshDirectory("live");
    const fs::path pipe = dir / "slow.csv";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(dir / "graph.json")
        << R"({"nodes": [{"id": "read", "kind": "ReadTable", "inputs": {"File": "slow.csv"}}]})";

    RunSetup setup;
    int master = -1;
    int slave = -1;
    if (c.terminal) {
        // Raw, so that what the runner writes arrives as it wrote it.
        termios raw{};
        cfmakeraw(&raw);
        winsize size{};
        size.ws_col = c.columns;
        size.ws_row = 24;
        ASSERT_EQ(openpty(&master, &slave, nullptr, &raw, &size), 0);
        setup.stderr_fd = slave;
    }
    std::vector<std::string> arguments = c.options;
    arguments.push_back("graph.json");
    const pid_t runner = StartRunner(arguments, dir, setup);
    if (slave >= 0) close(slave);
    // A runner that stopped reading must fail the test, not end it; runners started later
    // get the signal as before.
    const auto previous = signal(SIGPIPE, SIG_IGN);

    const std::size_t before_pause = 300000;  // about 25 MB: several of the reader's pieces
    const int fd = OpenWhenRead(pipe);
    if (fd < 0) {
        kill(runner, SIGKILL);
        WaitForRunner(runner, dir);
        signal(SIGPIPE, previous);
        FAIL() << "the runner never opened the pipe";
    }
    EXPECT_TRUE(WriteAll(
        fd, "part,name,category,supplier,quantity,mass,price,status\n" + Rows(0, before_pause)));
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    EXPECT_TRUE(WriteAll(fd, Rows(before_pause, 10)));
    close(fd);
    signal(SIGPIPE, previous);

    const RunResult result = WaitForRunner(runner, dir);
    const std::string err = c.terminal ? Drain(master) : result.err;
    if (master >= 0) close(master);
    EXPECT_EQ(result.status, 0) << err;
    // The report says all the rows were read, however the run was shown.
    EXPECT_NE(result.out.find(c.report), std::string::npos) << result.out;

    const std::size_t live = err.find(kLiveStart);
    if (!c.shown) {
        EXPECT_EQ(live, std::string::npos) << err;
        EXPECT_EQ(err.find("\x1b["), std::string::npos) << err;
        return;
    }
    ASSERT_NE(live, std::string::npos) << err;
    // Rewritten in place: each time from the line's start, erasing what was there after it.
    const std::size_t end = err.find("\x1b[K", live);
    ASSERT_NE(end, std::string::npos) << err;
    const std::string line = err.substr(live + 1, end - live - 1);
    if (line.size() + 1 < c.columns) {
        EXPECT_NE(line.find(" rows read, "), std::string::npos) << line;
        EXPECT_NE(line.find(" rows/s"), std::string::npos) << line;
    } else {
        // Cut to leave the last column free: a line that wrapped would stay behind.
        EXPECT_EQ(line.size() + 1, c.columns) << line;
    }
    EXPECT_NE(err.find(kLiveStart, end), std::string::npos) << "never rewritten: " << err;
    // Erased before the line that says how the node ended, which then stands alone.
    const std::string ended = "plovdex-run: [1/1] read (ReadTable) succeeded, ";
    const std::size_t ended_at = err.find(ended);
    ASSERT_NE(ended_at, std::string::npos) << err;
    EXPECT_EQ(err.rfind(kErase, ended_at), ended_at - std::string(kErase).size()) << err;
    EXPECT_EQ(err.find(kLiveStart, ended_at), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveLineTest,
    testing::Values(LiveCase{"OnATerminal", {}, true, true, "-> Table: 300010 X 8\n"},
                    LiveCase{"NotOnATerminal", {}, false, false, "-> Table: 300010 X 8\n"},
                    LiveCase{"QuietOnATerminal", {"-q"}, true, false, ""},
                    LiveCase{"JsonOnATerminal", {"--json"}, true, false, "\"rowCount\": 300010"},
                    LiveCase{"NarrowTerminal", {}, true, true, "-> Table: 300010 X 8\n", 60}),
    [](const testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Zavrel::Runner::Testing
