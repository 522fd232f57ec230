#pragma once

#include <string>

namespace Zavrel::Runner {

/// Why the system refused a file operation, in the user's language and in a few words ("no
/// space is left on the device"), for an errno value; the system's own text for one the runner
/// has no words for.
std::string SystemReason(int error);

}  // namespace Zavrel::Runner
