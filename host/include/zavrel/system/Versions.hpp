#pragma once

#include <string>
#include <vector>
#include <zavrel/HostApi.hpp>

namespace Zavrel::System {

/// A library and its version, as loaded in this process.
struct LibraryVersion {
    std::string name;
    std::string version;
};

/// The version of the host library loaded in this process ("0.1.0").
ZAVREL_HOST_API std::string HostVersion();

/// The libraries the host runs on, in the versions loaded in this process (not those it was
/// built against): ICU, libxml2 and the C library.
ZAVREL_HOST_API std::vector<LibraryVersion> HostLibraryVersions();

}  // namespace Zavrel::System
