#pragma once

// The previous file a replacement renamed away. Its blocks are freed when its last descriptor
// closes, which on a journalling file system costs about as much as the rename and the syncs
// together; so the writer keeps a descriptor across the rename and the closing is done on a
// thread of the host's own, while the caller goes on with its next file.

namespace Zavrel::Files::ReplacedFiles {

/// Opens the file `name` in `folder` is now, to hold it across a rename over it. Returns the
/// descriptor, or -1 when there is no such file or it cannot be opened (the rename then frees
/// it as before).
int Hold(int folder, const char* name) noexcept;

/// Closes `fd` on the host's closing thread, soon; here and now when that thread cannot be
/// started or many descriptors already wait for it. Every descriptor given is closed before
/// the host library ends.
void Release(int fd) noexcept;

}  // namespace Zavrel::Files::ReplacedFiles
