#pragma once

#include <functional>

// Writers that find the disk or the quota full while others write beside them take turns for
// the room there is, instead of each failing with the part it holds: writing one file after
// the other fits where writing them side by side does not. Room comes back when a file
// replaced before is let go (AfterRename holds it for a while) or when another writer ends
// its work (a commit replaced a file, a failure removed its temporary file).

namespace Zavrel::Files::FullDisk {

/// Whether `error` says the disk or the quota is full (ENOSPC, EDQUOT).
bool IsFull(int error) noexcept;

/// Marks the calling thread as at work on a file (a write, a commit, a creation) while it
/// lives; nested ones count once. Its end tells those waiting for room to look again.
class Working {
public:
    Working() noexcept;
    ~Working();
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;
};

/// What `error`, the result of a first attempt of the calling thread (in a Working scope),
/// becomes: itself, unless it says the disk is full. Then `attempt` is called again, one
/// writer at a time: after the replaced files still held are let go, and again each time
/// another writer ends its work, for as long as one is at work and not itself waiting for
/// room. `attempt` returns 0 or an errno value, and when it finds the disk full it gives back
/// what it took before it returns; the last one's result is returned.
int Retried(int error, const std::function<int()>& attempt);

}  // namespace Zavrel::Files::FullDisk
