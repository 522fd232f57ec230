/*
 * Starts the built plovdex-run as a child process in a work folder of the running test and reports
 * how it ended and what it printed. Unless the setup supplies descriptors, output goes to two
 * files in the folder the child runs in, so starting and waiting must be given the same directory.
 * Files, unlike pipes, let the child print any amount while nobody reads.
 */
#include "RunnerProcess.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <plovdex_test/FileBytes.hpp>

namespace Zavrel::Runner::Testing {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) { return PlovdexTest::ReadBytes(path); }

std::vector<std::string> EntriesOf(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".runner-", 0) != 0) names.push_back(name);
    }
    // Directory iteration has no defined order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// ctest runs test cases in parallel: each gets a folder named after it.
std::string CurrentTestName() {
    // Null outside a running test, hence the fallback name.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    for (char& c : name) {
        // A slash, as in parameterized test names, would nest folders: "A/B.C/0" becomes
        // "A_B.C_0".
        if (c == '/') c = '_';
    }
    return name;
}

fs::path FreshDirectory(const std::string& name) {
    const fs::path directory =
        fs::path(PLOVDEX_BINARY_DIR) / "tests-runner-work" / CurrentTestName() / name;
    // Asking twice for one name within a test deletes what the first call's folder held.
    fs::remove_all(directory);
    fs::create_directories(directory);
    return directory;
}

fs::path CopyExample(const std::string& name) {
    const fs::path directory = FreshDirectory("example-" + name);
    // The example keeps its own subfolder, so graphs are addressed as "parts/parts.json" from the
    // returned folder.
    fs::copy(fs::path(PLOVDEX_SOURCE_DIR) / "examples" / name, directory / name,
             fs::copy_options::recursive);
    return directory;
}

fs::path RunnerPath() { return fs::path(PLOVDEX_BINARY_DIR) / "bin" / "plovdex-run"; }

pid_t StartRunner(const std::vector<std::string>& arguments, const fs::path& directory,
                  const RunSetup& setup) {
    const fs::path runner = RunnerPath();
    const fs::path out_file = directory / ".runner-stdout";
    const fs::path err_file = directory / ".runner-stderr";
    std::vector<std::string> argv_strings{runner.string()};
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers reach into argv_strings, which must not change from here until execv.
    for (std::string& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = setup.stdout_fd >= 0
                            ? setup.stdout_fd
                            : open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = setup.stderr_fd >= 0
                            ? setup.stderr_fd
                            : open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The output files are opened before chdir, so a relative directory still resolves. _exit
        // skips the exit handlers and buffered output inherited from the test process.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        // Cleared before the setup's variables are applied, so a test can still choose a locale.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
        for (const auto& [name, value] : setup.environment) setenv(name.c_str(), value.c_str(), 1);
        for (const auto& [resource, limit] : setup.limits) {
            struct rlimit small {};
            const auto which = static_cast<decltype(RLIMIT_AS)>(resource);
            // Reading the current limits first keeps the hard limit; a soft limit above it makes
            // setrlimit fail, giving status 126.
            getrlimit(which, &small);
            small.rlim_cur = limit;
            if (setrlimit(which, &small) != 0) _exit(126);
        }
        execv(runner.c_str(), argv.data());
        // Reached only when execv fails.
        _exit(127);
    }
    return child;
}

RunResult WaitForRunner(pid_t child, const fs::path& directory) {
    RunResult result;
    int status = 0;
    // After a failed fork, status stays -1 and signal 0.
    if (child > 0 && waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    result.out = ReadFile(directory / ".runner-stdout");
    result.err = ReadFile(directory / ".runner-stderr");
    return result;
}

RunResult RunRunner(const std::vector<std::string>& arguments, const fs::path& directory,
                    const RunSetup& setup) {
    return WaitForRunner(StartRunner(arguments, directory, setup), directory);
}

RunResult RunRunnerWithFileSizeLimit(const std::vector<std::string>& arguments,
                                     const fs::path& directory, unsigned long limit) {
    RunSetup setup;
    // Captured output files count too, being regular files the child writes.
    setup.limits.emplace_back(RLIMIT_FSIZE, limit);
    return RunRunner(arguments, directory, setup);
}

}  // namespace Zavrel::Runner::Testing
