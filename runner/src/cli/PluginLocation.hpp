#pragma once

#include <string>

namespace Zavrel::Runner {

/// The plug-in beside the runner: the plug-in's soname (libplovdex.so.0.1) in the install
/// layout's library directory, from the directory of the running executable, the same in the
/// build and install trees; the unversioned link is the development package's.
std::string DefaultPluginPath();

}  // namespace Zavrel::Runner
