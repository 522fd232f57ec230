#pragma once

#include <string>

namespace Zavrel::Runner {

/// The text of --version: the runner's version, the host library's and that of the plug-in at
/// `plugin_path`, and the libraries they run on, as loaded.
std::string VersionText(const std::string& plugin_path);

/// The version in the real name of a shared library file, reached through its links: "0.1.0"
/// of lib/libplovdex.so.0.1 when that leads to libplovdex.so.0.1.0. Empty when the file does not
/// exist or its name carries no version.
std::string LibraryFileVersion(const std::string& path);

}  // namespace Zavrel::Runner
