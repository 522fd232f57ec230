#pragma once

#include <string>

namespace Zavrel::Runner {

/// The plug-in beside the runner: ../lib/libplovdex.so (the library directory of the install
/// layout) from the directory of the running executable, the same in the build and install
/// trees.
std::string DefaultPluginPath();

}  // namespace Zavrel::Runner
