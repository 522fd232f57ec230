#include "RunnerProcess.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <plovdex_test/FileBytes.hpp>

namespace Zavrel::Runner::Testing {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) { return PlovdexTest::ReadBytes(path); }

// ctest runs test cases in parallel: each gets a folder named after it.
std::string CurrentTestName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

fs::path FreshDirectory(const std::string& name) {
    const fs::path directory =
        fs::path(PLOVDEX_BINARY_DIR) / "tests-runner-work" / CurrentTestName() / name;
    fs::remove_all(directory);
    fs::create_directories(directory);
    return directory;
}

fs::path CopyExample(const std::string& name) {
    const fs::path directory = FreshDirectory("example-" + name);
    fs::copy(fs::path(PLOVDEX_SOURCE_DIR) / "examples" / name, directory / name,
             fs::copy_options::recursive);
    return directory;
}

RunResult RunRunner(const std::vector<std::string>& arguments, const fs::path& directory) {
    const fs::path runner = fs::path(PLOVDEX_BINARY_DIR) / "bin" / "plovdex-run";
    const fs::path out_file = directory / ".runner-stdout";
    const fs::path err_file = directory / ".runner-stderr";
    std::vector<std::string> argv_strings{runner.string()};
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);

    RunResult result;
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
        execv(runner.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    result.out = ReadFile(out_file);
    result.err = ReadFile(err_file);
    return result;
}

RunResult RunRunnerWithFileSizeLimit(const std::vector<std::string>& arguments,
                                     const fs::path& directory, unsigned long limit) {
    const pid_t child = fork();
    if (child == 0) {
        struct rlimit small {};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(126);
        const RunResult run = RunRunner(arguments, directory);
        _exit(run.status < 0 ? 125 : run.status);
    }
    RunResult result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    result.out = ReadFile(directory / ".runner-stdout");
    result.err = ReadFile(directory / ".runner-stderr");
    return result;
}

}  // namespace Zavrel::Runner::Testing
