#pragma once

#include <string>

namespace Zavrel::Runner {

/// The plug-in beside the runner: ../lib/libplovdex.so from the directory of the running
/// executable, the same in the build tree and the install tree.
std::string DefaultPluginPath();

}  // namespace Zavrel::Runner
