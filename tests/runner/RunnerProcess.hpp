#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Zavrel::Runner::Testing {

struct RunResult {
    int status = -1;  // exit status, or -1 when the runner did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    std::string out;
    std::string err;
};

/// How the runner's process is set up beyond its arguments.
struct RunSetup {
    int stdout_fd = -1;  // its standard output, when not the file .runner-stdout
    int stderr_fd = -1;  // its standard error, when not the file .runner-stderr
    std::vector<std::pair<int, unsigned long>> limits;             // setrlimit soft limits
    std::vector<std::pair<std::string, std::string>> environment;  // variables to set
};

/// The built plovdex-run.
std::filesystem::path RunnerPath();

/// Runs the built plovdex-run in `directory` with `arguments`, in English unless the arguments
/// say otherwise, and collects what it printed.
RunResult RunRunner(const std::vector<std::string>& arguments,
                    const std::filesystem::path& directory, const RunSetup& setup = {});

/// The same in two steps, for a test that acts on the process while it runs.
pid_t StartRunner(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                  const RunSetup& setup = {});
RunResult WaitForRunner(pid_t runner, const std::filesystem::path& directory);

/// The same in a child process whose files may grow to `limit` bytes at most, as under a user's
/// "ulimit -f" (SIGXFSZ as the runner leaves it).
RunResult RunRunnerWithFileSizeLimit(const std::vector<std::string>& arguments,
                                     const std::filesystem::path& directory, unsigned long limit);

/// A fresh, empty directory of the running test case.
std::filesystem::path FreshDirectory(const std::string& name);

/// A copy of examples/<name> in a fresh directory, so the files a graph writes land there.
std::filesystem::path CopyExample(const std::string& name);

std::string ReadFile(const std::filesystem::path& path);

/// The names in a folder, in order, but for the runner's captured output: a temporary file
/// left behind would show here.
std::vector<std::string> EntriesOf(const std::filesystem::path& directory);

}  // namespace Zavrel::Runner::Testing
