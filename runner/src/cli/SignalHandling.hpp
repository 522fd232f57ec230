#pragma once

namespace Zavrel::Runner {

/// How the runner meets signals, set once at its start:
/// - SIGINT, SIGTERM and SIGHUP remove the temporary files of the writes in progress (the
///   targets keep their previous content), those of writes that threads begin meanwhile
///   included (none is begun once the signal came), then end the process by the same signal,
///   so its parent sees why it ended. One that was ignored when the runner started stays ignored.
/// - SIGPIPE and SIGXFSZ are ignored: a reader gone away or a file size limit makes a write
///   fail, which the runner handles, instead of ending the process part way through.
void InstallSignalHandling();

}  // namespace Zavrel::Runner
