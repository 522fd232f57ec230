// plovdex-run: the host application's command line. Runs a graph file and shows its results.
#include <string>
#include <vector>

#include "RunnerApp.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return Zavrel::Runner::RunApplication(arguments);
}
