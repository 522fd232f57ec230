#pragma once

#include <string>

namespace Zavrel::Files {

/// The temporary files the writers have open, where a signal handler can find them: a fixed
/// table of slots, each filled and emptied with one atomic operation, so RemoveLiveTemporaries
/// needs neither a lock nor memory. While it runs (on whichever thread the signal came), a
/// writer that empties its slot leaves the entry to it instead of freeing it.
class LiveTemporaries {
public:
    /// Records the file `name` in the folder open as `folder`; the slot to give back, or -1
    /// when every slot is taken (the file is then not removed on a signal).
    static int Add(int folder, const std::string& name);
    /// Forgets the file of a slot (-1 does nothing).
    static void Remove(int slot) noexcept;
};

}  // namespace Zavrel::Files
