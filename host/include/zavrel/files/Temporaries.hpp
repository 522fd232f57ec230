#pragma once

#include <zavrel/HostApi.hpp>

namespace Zavrel::Files {

/// Removes every temporary file that a writer of this process has open (AtomicFileWriter), so
/// that a process ended by a signal leaves nothing beside its targets; the targets keep their
/// previous content. Async-signal-safe. Writers on other threads may create new ones
/// meanwhile: a handler that ends the process calls EndLiveTemporaries instead. A writer whose
/// temporary file went this way fails at its Commit. A writer records its file with signals
/// held back on its own thread; the host's worker threads take no signals, and an
/// application's own threads should not either, so that the handler never runs between a
/// file's creation and its record.
ZAVREL_HOST_API void RemoveLiveTemporaries() noexcept;

/// What a handler of SIGINT, SIGTERM or SIGHUP calls before it ends the process: from now on
/// no writer creates a temporary file (AtomicFileWriter::Open fails with ECANCELED and creates
/// nothing), a creation under way on another thread is waited for until it is recorded, and
/// then every temporary file is removed as by RemoveLiveTemporaries. Threads that go on
/// writing while the process ends thus leave nothing behind. For good: meant only for a
/// process about to end. Async-signal-safe.
ZAVREL_HOST_API void EndLiveTemporaries() noexcept;

}  // namespace Zavrel::Files
