#pragma once

#include <zavrel/HostApi.hpp>

namespace Zavrel::Files {

/// Removes every temporary file that a writer of this process has open (AtomicFileWriter), so
/// that a process ended by a signal leaves nothing beside its targets; the targets keep their
/// previous content. Async-signal-safe: meant for a handler of SIGINT, SIGTERM or SIGHUP that
/// then ends the process. A writer whose temporary file went this way fails at its Commit.
/// A writer records its file with signals held back on its own thread; the host's worker
/// threads take no signals, and an application's own threads should not either, so that the
/// handler never runs between a file's creation and its record.
ZAVREL_HOST_API void RemoveLiveTemporaries() noexcept;

}  // namespace Zavrel::Files
