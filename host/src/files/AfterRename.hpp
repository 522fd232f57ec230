#pragma once

// What follows the rename of a replacement, done on the host's background lane while the
// caller goes on with its next file:
// - the previous file the rename took the name from is let go of: its blocks are freed when
//   its last descriptor closes, which on a journalling file system costs about as much as the
//   rename and the syncs together, so the writer holds it across the rename;
// - the folder is synced, so that the rename outlasts a crash of the system. One sync of a
//   folder covers every rename in it before the sync, so renames made while a sync is on its
//   way share the next one.
// Every descriptor given is closed, and every folder given synced, before the host library
// ends; where the lane cannot take them beside the caller (one thread, or none to be had), or
// many are already waiting, on the caller's thread at once.

namespace Zavrel::Files::AfterRename {

/// Opens the file `name` in `folder` is now, to hold it across a rename over it. Returns the
/// descriptor, or -1 when there is no such file, it cannot be opened, or the folder is on a
/// file system (a network share) where holding it would show (the rename then frees it as
/// before).
int Hold(int folder, const char* name) noexcept;

/// Closes `fd` (a descriptor from Hold; -1: nothing).
void Release(int fd) noexcept;

/// Lets go at once of every file given to Release so far, on the caller's thread for those
/// still waiting, and does the folder syncs that wait with them: the blocks of the files
/// replaced so far are free when this returns. For a writer that found the disk full.
void LetGoNow() noexcept;

/// Syncs `folder` (a descriptor of the folder that a rename has just changed, kept open by the
/// caller) and nothing else of the caller's.
void SyncFolder(int folder) noexcept;

}  // namespace Zavrel::Files::AfterRename
