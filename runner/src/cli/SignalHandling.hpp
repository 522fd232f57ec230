#pragma once

#include <signal.h>

namespace Zavrel::Runner {

/// How the runner meets signals, set once at its start:
/// - SIGINT, SIGTERM and SIGHUP remove the temporary files of the writes in progress (the
///   targets keep their previous content), then end the process by the same signal, so its
///   parent sees why it ended. One that was ignored when the runner started stays ignored.
/// - SIGPIPE and SIGXFSZ are ignored: a reader gone away or a file size limit makes a write
///   fail, which the runner handles, instead of ending the process part way through.
void InstallSignalHandling();

/// While it lives, SIGINT, SIGTERM and SIGHUP are blocked on the calling thread, and so on
/// every thread it starts meanwhile, which keeps them blocked: made around the start of a
/// thread of the runner's own beside the main one, it leaves those signals to the main thread,
/// whose writes block them while a temporary file is made and recorded, so none is left behind.
class EndingSignalsKept {
public:
    EndingSignalsKept();
    ~EndingSignalsKept();
    EndingSignalsKept(const EndingSignalsKept&) = delete;
    EndingSignalsKept& operator=(const EndingSignalsKept&) = delete;

private:
    sigset_t m_previous;
};

}  // namespace Zavrel::Runner
