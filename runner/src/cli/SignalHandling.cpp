#include "cli/SignalHandling.hpp"

#include <signal.h>

#include <initializer_list>
#include <zavrel/files/Temporaries.hpp>

namespace Zavrel::Runner {
namespace {

extern "C" void EndBySignal(int number) {
    // The host's threads take no signals and go on writing meanwhile: no file is begun from
    // now on, and every one begun is removed.
    Files::EndLiveTemporaries();
    // The handler was installed for once only: the signal, raised again, now has its default
    // action and ends the process as soon as the handler returns.
    ::raise(number);
}

}  // namespace

void InstallSignalHandling() {
    struct sigaction ending {};
    ending.sa_handler = EndBySignal;
    ending.sa_flags = SA_RESETHAND;
    sigemptyset(&ending.sa_mask);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending.sa_mask, number);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(number, &ending, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace Zavrel::Runner
