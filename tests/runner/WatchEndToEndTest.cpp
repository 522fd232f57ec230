// plovdex-run --watch as a user runs it: the run, a change of the graph, the second report with
// only the touched nodes run, and Ctrl+C, which ends the watch with status 130 and leaves no
// temporary file.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <plovdex_test/TextHelpers.hpp>
#include <regex>
#include <string>
#include <thread>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Writes beside and renames into place, as editors save: the watch sees the whole file at once.
void Save(const fs::path& file, const std::string& text) {
    std::ofstream(file.string() + ".saving") << text;
    fs::rename(file.string() + ".saving", file);
}

// Waits until the runner's standard error says it watches for the `n`th time.
bool WaitForWatching(const fs::path& dir, std::size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Count(ReadFile(dir / ".runner-stderr"), "watching") >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(RunnerWatch, RunsAgainWhatAChangeTouchedAndEndsCleanlyOnSigint) {
    const fs::path dir = CopyExample("per-group");
    const fs::path graph = dir / "per-group" / "per-group.json";
    const pid_t runner =
        StartRunner({"--watch", "--html", "per-group/page.html", "per-group/per-group.json"}, dir);
    ASSERT_TRUE(WaitForWatching(dir, 1)) << ReadFile(dir / ".runner-stderr");
    std::string text = ReadFile(graph);
    text.replace(text.find("stock-{}.csv"), 12, "part-{}.csv");
    Save(graph, text);
    ASSERT_TRUE(WaitForWatching(dir, 2)) << ReadFile(dir / ".runner-stderr");
    ::kill(runner, SIGINT);
    const RunResult run = WaitForRunner(runner, dir);

    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_EQ(Count(run.out, "5 nodes: 5 succeeded"), 2u) << run.out;
    EXPECT_TRUE(PlovdexTest::Contains(run.out, "5 ran, 0 reused")) << run.out;
    EXPECT_TRUE(PlovdexTest::Contains(run.out, "2 ran, 3 reused")) << run.out;
    EXPECT_TRUE(PlovdexTest::Contains(run.out, "ran: its input 'Pattern' changed")) << run.out;
    EXPECT_TRUE(PlovdexTest::Contains(run.err, "'per-group/per-group.json' changed")) << run.err;
    EXPECT_TRUE(PlovdexTest::Contains(run.err,
                                      "ran: 'file-names', 'write-categories'; reused: "
                                      "'stock', 'by-category', 'categories'"))
        << run.err;
    EXPECT_TRUE(
        PlovdexTest::Contains(ReadFile(dir / "per-group" / "page.html"), "http-equiv=\"refresh\""));
    EXPECT_TRUE(fs::exists(dir / "per-group" / "part-Tools.csv"));
    // Every file is one the graph or the runner means to be there: no temporary is left.
    for (const std::string& name : EntriesOf(dir / "per-group")) {
        EXPECT_TRUE(std::regex_match(name, std::regex("(stock|part)(-[A-Za-z]+)?\\.csv|"
                                                      "per-group\\.json|page\\.html")))
            << name;
    }
}

// A change of a file the run read runs its reader again and what comes after it; the files the
// run writes beside it are no change.
TEST(RunnerWatch, RunsAgainWhenAFileItReadChanges) {
    const fs::path dir = CopyExample("per-group");
    const fs::path stock = dir / "per-group" / "stock.csv";
    const pid_t runner = StartRunner({"--watch", "per-group/per-group.json"}, dir);
    ASSERT_TRUE(WaitForWatching(dir, 1)) << ReadFile(dir / ".runner-stderr");
    Save(stock, ReadFile(stock) + "S-999,Spare wheel,Tools,1,Z-99\n");
    ASSERT_TRUE(WaitForWatching(dir, 2)) << ReadFile(dir / ".runner-stderr");
    // Quiet for a while: nothing the run wrote starts another.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(runner, SIGINT);
    const RunResult run = WaitForRunner(runner, dir);
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_EQ(Count(run.err, "watching"), 2u) << run.err;
    EXPECT_TRUE(PlovdexTest::Contains(run.out, "the file '")) << run.out;
    EXPECT_TRUE(PlovdexTest::Contains(run.out, "stock.csv' changed")) << run.out;
    EXPECT_EQ(Count(run.out, "5 ran, 0 reused"), 2u) << run.out;  // everything is downstream
    EXPECT_TRUE(PlovdexTest::Contains(run.out, "-> Table: 11 X 5")) << run.out;
}

// A file read in a folder that is not there yet is seen once the folder and the file are made.
TEST(RunnerWatch, SeesAFileMadeInAFolderMadeMeanwhile) {
    const fs::path dir = FreshDirectory("watch-later");
    Save(
        dir / "graph.json",
        R"({"nodes": [{"id": "read", "kind": "ReadTable", "inputs": {"File": "later/data.csv"}}]})");
    const pid_t runner = StartRunner({"--watch", "graph.json"}, dir);
    ASSERT_TRUE(WaitForWatching(dir, 1)) << ReadFile(dir / ".runner-stderr");
    fs::create_directory(dir / "later");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Save(dir / "later" / "data.csv", "A,B\n1,2\n");
    ASSERT_TRUE(WaitForWatching(dir, 2)) << ReadFile(dir / ".runner-stderr");
    ::kill(runner, SIGINT);
    const RunResult run = WaitForRunner(runner, dir);
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_EQ(Count(run.out, "1 nodes: 0 succeeded, 0 succeeded with messages, 1 failed"), 1u)
        << run.out;
    EXPECT_EQ(Count(run.out, "1 nodes: 1 succeeded"), 1u) << run.out;
    EXPECT_TRUE(PlovdexTest::Contains(run.out, "-> Table: 1 X 2")) << run.out;
}

// A graph that becomes invalid is said, and the watch goes on to run the graph once it is
// corrected.
TEST(RunnerWatch, AnInvalidGraphIsReportedAndTheWatchGoesOn) {
    const fs::path dir = CopyExample("per-group");
    const fs::path graph = dir / "per-group" / "per-group.json";
    const std::string good = ReadFile(graph);
    const pid_t runner = StartRunner({"--watch", "per-group/per-group.json"}, dir);
    ASSERT_TRUE(WaitForWatching(dir, 1)) << ReadFile(dir / ".runner-stderr");
    Save(graph, "{\"nodes\": [");
    ASSERT_TRUE(WaitForWatching(dir, 2)) << ReadFile(dir / ".runner-stderr");
    Save(graph, good);
    ASSERT_TRUE(WaitForWatching(dir, 3)) << ReadFile(dir / ".runner-stderr");
    ::kill(runner, SIGINT);
    const RunResult run = WaitForRunner(runner, dir);
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_TRUE(PlovdexTest::Contains(run.err, "the graph was not run")) << run.err;
    EXPECT_TRUE(PlovdexTest::Contains(run.out, "0 ran, 5 reused")) << run.out;
}

}  // namespace
}  // namespace Zavrel::Runner::Testing
