#pragma once

#include <string>
#include <vector>

namespace Zavrel::Runner {

/// Exit statuses of plovdex-run.
enum ExitStatus : int {
    kExitClean = 0,     // every node succeeded without messages
    kExitReported = 1,  // a node failed, was not run, or reported a message
    kExitBadInput = 2,  // a bad graph or bad usage
};

/// The whole command: arguments without the program name; results on stdout, problems on
/// stderr. Returns the exit status.
int RunApplication(const std::vector<std::string>& arguments);

}  // namespace Zavrel::Runner
