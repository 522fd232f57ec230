#pragma once

#include <sys/types.h>

#include <string>

namespace Zavrel::Files {

/// The temporary files the writers have open, where a signal handler can find them: blocks of
/// slots, each filled and emptied with one atomic operation, a block added when every slot is
/// taken and kept until the process ends, so that as many files as are ever open at once are
/// recorded and RemoveLiveTemporaries needs neither a lock nor memory. While it runs (on
/// whichever thread the signal came), a writer that empties its slot leaves the entry to it
/// instead of freeing it.
class LiveTemporaries {
public:
    struct Slot;

    /// Creates the file `name` in the folder open as `folder` (exclusively, write only, with
    /// `mode` less the umask) and records it in `slot`, as one step for a signal handler: with
    /// signals held back on this thread, and with EndLiveTemporaries waiting until a creation
    /// under way is recorded. Returns the file's descriptor, or -1 with errno set; ECANCELED
    /// once EndLiveTemporaries has begun, when nothing is created any more.
    static int Create(int folder, const std::string& name, mode_t mode, Slot*& slot);
    /// Forgets the file of a slot (null does nothing). False when a remover may be reading the
    /// record at this moment: its folder must then stay open (the process is ending).
    static bool Remove(Slot* slot) noexcept;
};

}  // namespace Zavrel::Files
