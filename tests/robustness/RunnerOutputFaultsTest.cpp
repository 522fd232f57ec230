// The runner's own output files (--save, --html) at places a hostile or unlucky user gives:
// each failure names the system's reason, ends with status 2, changes nothing at the place and
// leaves no temporary file; what can be written keeps the link, mode and owner it had.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <plovdex_test/StagedFaults.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <vector>

#include "CaseNames.hpp"
#include "RunnerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using PlovdexTest::Contains;
using PlovdexTest::kNobody;
using Zavrel::Runner::Testing::EntriesOf;
using Zavrel::Runner::Testing::FreshDirectory;
using Zavrel::Runner::Testing::ReadFile;
using Zavrel::Runner::Testing::RunResult;
using Zavrel::Runner::Testing::RunRunner;
using Zavrel::Runner::Testing::RunRunnerWithFileSizeLimit;

// A graph whose report is a few lines and whose results and page are some kilobytes: a table
// with `columns` long column names.
std::string TableGraph(int columns) {
    std::string header;
    for (int i = 0; i < columns; ++i) {
        header += (i == 0 ? "\"" : ", \"") + std::string(40, 'c') + std::to_string(i) + "\"";
    }
    return R"({"nodes": [{"id": "t", "kind": "ConstructTable", "inputs": {"Header": [)" + header +
           "]}}]}";
}

// How a case is run, once the place is staged: as the user running the tests, as an
// unprivileged user, or under a file size limit.
enum class Runner { Plain, AsNobody, FileSizeLimit };

struct OutputFaultCase {
    const char* name;
    const char* target;  // relative to the run's folder
    // Stages the fault in the run's folder; a non-empty result is why it cannot be staged here.
    std::function<std::string(const fs::path&)> stage;
    Runner runner;
    const char* reason;  // what the message says after "cannot be written: "
};

void PrintTo(const OutputFaultCase& c, std::ostream* os) { *os << c.name; }

std::string NeedRoot() {
    std::string why;
    return PlovdexTest::MayActAsRoot(why) ? std::string() : why;
}

// Makes the run's folder the unprivileged user's, so that it can write its captured output.
std::string GiveToNobody(const fs::path& directory) {
    if (std::string why = NeedRoot(); !why.empty()) return why;
    if (::chown(directory.c_str(), kNobody, PlovdexTest::kNoGroup) != 0) return "chown failed";
    const std::string runner = Zavrel::Runner::Testing::RunnerPath().string();
    const int reached = PlovdexTest::RunAsNobody([&] {
        return ::access(runner.c_str(), X_OK) == 0 && ::access(directory.c_str(), W_OK | X_OK) == 0
                   ? 0
                   : 1;
    });
    if (reached != 0) {
        return "the unprivileged user cannot reach the runner or the test's folder in this "
               "checkout (a private folder above it)";
    }
    return std::string();
}

class RunnerOutputFaultTest : public ::testing::TestWithParam<OutputFaultCase> {};

TEST_P(RunnerOutputFaultTest, NamesTheReasonAndChangesNothing) {
    const OutputFaultCase& c = GetParam();
    for (const char* option : {"--save", "--html"}) {
        SCOPED_TRACE(option);
        const fs::path directory = FreshDirectory(std::string(c.name) + option);
        std::ofstream(directory / "graph.json") << TableGraph(200);
        if (const std::string why = c.stage(directory); !why.empty()) GTEST_SKIP() << why;
        const std::vector<std::string> before = EntriesOf(directory);
        const fs::path target = directory / c.target;
        const std::string previous = fs::is_regular_file(target) ? ReadFile(target) : "";
        const std::vector<std::string> arguments{option, c.target, "graph.json"};

        RunResult run;
        switch (c.runner) {
            case Runner::Plain:
                run = RunRunner(arguments, directory);
                break;
            case Runner::AsNobody:
                run.status = PlovdexTest::RunAsNobody(
                    [&] { return RunRunner(arguments, directory).status; });
                run.err = ReadFile(directory / ".runner-stderr");
                break;
            case Runner::FileSizeLimit:
                run = RunRunnerWithFileSizeLimit(arguments, directory, 4096);
                break;
        }

        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_TRUE(Contains(run.err, std::string("plovdex-run: '") + c.target +
                                          "' cannot be written: " + c.reason +
                                          "; nothing there was changed\n"))
            << run.err;
        EXPECT_EQ(EntriesOf(directory), before);
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(ReadFile(target), previous);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, RunnerOutputFaultTest,
    ::testing::Values(
        // What "--save /dev/null" run by root meets, staged in a scratch folder.
        OutputFaultCase{"device", "null",
                        [](const fs::path& d) {
                            if (std::string why = NeedRoot(); !why.empty()) return why;
                            ::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3));
                            return std::string();
                        },
                        Runner::Plain, "it is a device, not a regular file"},
        OutputFaultCase{"named pipe", "pipe",
                        [](const fs::path& d) {
                            ::mkfifo((d / "pipe").c_str(), 0644);
                            return std::string();
                        },
                        Runner::Plain, "it is a named pipe, not a regular file"},
        OutputFaultCase{"folder", "folder",
                        [](const fs::path& d) {
                            fs::create_directory(d / "folder");
                            return std::string();
                        },
                        Runner::Plain, "it is a folder, not a regular file"},
        OutputFaultCase{"missing folder", "missing/out",
                        [](const fs::path&) { return std::string(); }, Runner::Plain,
                        "the folder 'missing' does not exist"},
        OutputFaultCase{"link to nothing", "link",
                        [](const fs::path& d) {
                            fs::create_symlink("planted", d / "link");
                            return std::string();
                        },
                        Runner::Plain,
                        "it is a symbolic link to a file that does not exist; name the file "
                        "itself"},
        OutputFaultCase{"read-only file", "out",
                        [](const fs::path& d) {
                            if (std::string why = GiveToNobody(d); !why.empty()) return why;
                            std::ofstream(d / "out") << "previous\n";
                            ::chmod((d / "out").c_str(), 0444);
                            return std::string();
                        },
                        Runner::AsNobody, "the file is there and you may not write it"},
        OutputFaultCase{"read-only folder", "sub/out",
                        [](const fs::path& d) {
                            if (std::string why = GiveToNobody(d); !why.empty()) return why;
                            fs::create_directory(d / "sub");
                            std::ofstream(d / "sub" / "out") << "previous\n";
                            ::chmod((d / "sub" / "out").c_str(), 0666);
                            ::chmod((d / "sub").c_str(), 0555);
                            return std::string();
                        },
                        Runner::AsNobody, "you may not create files in the folder 'sub'"},
        OutputFaultCase{"file size limit", "out",
                        [](const fs::path& d) {
                            std::ofstream(d / "out") << "previous\n";
                            return std::string();
                        },
                        Runner::FileSizeLimit,
                        "the file would be larger than files may be here (a file size limit)"}),
    Robustness::CaseName());

// A disk that fills up while the file is written: a small file system of its own.
TEST(RunnerOutputFullDiskTest, NamesTheFullDiskAndKeepsThePreviousFile) {
    PlovdexTest::SmallFileSystem disk(64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const fs::path directory = FreshDirectory("full-disk");
    std::ofstream(directory / "graph.json") << TableGraph(200);
    const fs::path target = disk.Root() / "out";
    std::ofstream(target) << "previous\n";
    // Leaves a few kilobytes free: less than the results and the page take.
    std::ofstream(disk.Root() / "filler") << std::string(56 * 1024, 'f');
    for (const char* option : {"--save", "--html"}) {
        SCOPED_TRACE(option);
        const RunResult run = RunRunner({option, target.string(), "graph.json"}, directory);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_TRUE(Contains(run.err, "cannot be written: no space is left on the device"))
            << run.err;
        EXPECT_EQ(ReadFile(target), "previous\n");
        EXPECT_EQ(EntriesOf(disk.Root()), (std::vector<std::string>{"filler", "out"}));
    }
}

// What can be replaced is, as the user had it: the link stays and its file gets the content,
// a private file stays private, a file of another user stays theirs, and a name as long as a
// name may be is written.
TEST(RunnerOutputPlaceTest, AReplacedFileKeepsItsLinkModeAndOwner) {
    for (const char* option : {"--save", "--html"}) {
        SCOPED_TRACE(option);
        const fs::path directory = FreshDirectory(std::string("kept-") + option);
        std::ofstream(directory / "graph.json") << TableGraph(2);
        std::ofstream(directory / "private") << "previous\n";
        fs::permissions(directory / "private", fs::perms::owner_read | fs::perms::owner_write);
        std::ofstream(directory / "behind") << "previous\n";
        fs::create_symlink("behind", directory / "link");
        const std::string longest(255, 'n');
        const bool as_root = NeedRoot().empty();
        if (as_root) {
            std::ofstream(directory / "theirs") << "previous\n";
            ASSERT_EQ(::chown((directory / "theirs").c_str(), kNobody, PlovdexTest::kNoGroup), 0);
        }
        for (const std::string& target : {std::string("private"), std::string("link"), longest,
                                          std::string(as_root ? "theirs" : "")}) {
            if (target.empty()) continue;
            SCOPED_TRACE(target.size() > 20 ? "a name of 255 bytes" : target);
            const RunResult run = RunRunner({option, target, "graph.json"}, directory);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(ReadFile(directory / target), "previous\n");
        }
        EXPECT_EQ(fs::status(directory / "private").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(fs::is_symlink(directory / "link"));
        EXPECT_NE(ReadFile(directory / "behind"), "previous\n");
        if (as_root) {
            struct stat info {};
            ASSERT_EQ(::stat((directory / "theirs").c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, kNobody);
        }
        std::vector<std::string> expected{"behind", "graph.json", "link", longest, "private"};
        if (as_root) expected.push_back("theirs");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(EntriesOf(directory), expected);
    }
}

}  // namespace
