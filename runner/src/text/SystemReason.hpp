#pragma once

#include <sys/types.h>

#include <string>

namespace Zavrel::Runner {

/// Why the system refused a file operation, in the user's language and in a few words ("no
/// space is left on the device"), for an errno value; the system's own text for one the runner
/// has no words for.
std::string SystemReason(int error);

/// Why what is at a path is not taken as a file: "it is a folder, not a regular file", for its
/// mode (S_IFDIR, S_IFCHR...).
std::string FileKindReason(mode_t mode);

}  // namespace Zavrel::Runner
