// plovdex-run: the host application's command line. Runs a graph file and shows its results.
#include <csignal>
#include <string>
#include <vector>

#include "RunnerApp.hpp"

int main(int argc, char** argv) {
    // Past a file size limit a write should fail and be reported (the host then keeps the
    // previous file and removes its temporary one), not end the process part way through.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return Zavrel::Runner::RunApplication(arguments);
}
