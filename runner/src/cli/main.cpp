// plovdex-run: the host application's command line. Runs a graph file and shows its results.
#include <string>
#include <vector>

#include "cli/OutOfMemory.hpp"
#include "cli/RunnerApp.hpp"
#include "cli/SignalHandling.hpp"

int main(int argc, char** argv) {
    Zavrel::Runner::InstallSignalHandling();
    Zavrel::Runner::EndOutOfMemoryQuietly();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return Zavrel::Runner::RunApplication(arguments);
}
