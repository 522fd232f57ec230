#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Zavrel::Runner::Testing {

struct RunResult {
    int status = -1;  // exit status, or -1 when the runner did not exit normally
    std::string out;
    std::string err;
};

/// Runs the built plovdex-run in `directory` with `arguments`, in English unless the arguments
/// say otherwise, and collects what it printed.
RunResult RunRunner(const std::vector<std::string>& arguments,
                    const std::filesystem::path& directory);

/// The same in a child process whose files may grow to `limit` bytes at most, as under a user's
/// "ulimit -f" (SIGXFSZ as the runner leaves it).
RunResult RunRunnerWithFileSizeLimit(const std::vector<std::string>& arguments,
                                     const std::filesystem::path& directory, unsigned long limit);

/// A fresh, empty directory of the running test case.
std::filesystem::path FreshDirectory(const std::string& name);

/// A copy of examples/<name> in a fresh directory, so the files a graph writes land there.
std::filesystem::path CopyExample(const std::string& name);

std::string ReadFile(const std::filesystem::path& path);

}  // namespace Zavrel::Runner::Testing
