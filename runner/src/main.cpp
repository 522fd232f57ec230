// plovdex-run: the host application's command line. Runs a graph file and shows its results.
#include <string>
#include <vector>
#include <zavrel/memory/LargePages.hpp>

#include "OutOfMemory.hpp"
#include "RunnerApp.hpp"
#include "SignalHandling.hpp"

int main(int argc, char** argv) {
    Zavrel::Runner::InstallSignalHandling();
    Zavrel::Runner::EndOutOfMemoryQuietly();
    // Graphs read whole tables into memory; large pages spare most of the cost of first
    // touching it. Where the system has none, the run is the same, only slower.
    Zavrel::Memory::UseLargePages();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return Zavrel::Runner::RunApplication(arguments);
}
