#pragma once

#include <pthread.h>
#include <signal.h>

#include <initializer_list>

namespace Zavrel::System {

/// Blocks on the calling thread, for its lifetime, every signal but those of a thread's own
/// fault; threads started meanwhile keep them blocked. The host's own threads never take a
/// signal meant for the process (an interruption, a termination): those stay with the
/// application's threads, whose handlers expect to interrupt the work.
class SignalsBlocked {
public:
    SignalsBlocked() noexcept {
        sigset_t asynchronous;
        sigfillset(&asynchronous);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
            sigdelset(&asynchronous, fault);
        }
        ::pthread_sigmask(SIG_BLOCK, &asynchronous, &m_before);
    }
    ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t m_before;
};

}  // namespace Zavrel::System
