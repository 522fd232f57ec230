// plovdex-run: the host application's command line. Runs a graph file and shows its results.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <zavrel/memory/LargePages.hpp>

#include "RunnerApp.hpp"
#include "RunnerText.hpp"

int main(int argc, char** argv) {
    // Past a file size limit a write should fail and be reported (the host then keeps the
    // previous file and removes its temporary one), not end the process part way through.
    std::signal(SIGXFSZ, SIG_IGN);
    // Graphs read whole tables into memory; large pages spare most of the cost of first
    // touching it. Where the system has none, the run is the same, only slower.
    Zavrel::Memory::UseLargePages();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = Zavrel::Runner::RunApplication(arguments);
    // A report lost on a full disk or a closed pipe must not pass for a clean run.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const std::string why = errno != 0 ? std::strerror(errno) : "write error";
        std::fprintf(stderr, "plovdex-run: %s\n",
                     Zavrel::Runner::Text("plovdex-run::OutputNotWritten",
                                          "the results could not be written in full to the "
                                          "standard output (%1); do not rely on what arrived",
                                          {why})
                         .c_str());
        return Zavrel::Runner::kExitBadInput;
    }
    return status;
}
