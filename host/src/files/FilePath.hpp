#pragma once

#include <string>
#include <string_view>

namespace Zavrel::Files {

/// Path texts as the host's file functions take them: both "/" and "\" separate directories.
class FilePath {
public:
    /// The path for this platform: every "\" becomes "/".
    static std::string Native(std::string_view name);
    /// The extension of the last path component, without its dot; empty when it has none.
    static std::string_view Extension(std::string_view name);
    /// The directory part of a native path ("." when there is none, "/" for the root).
    static std::string Directory(const std::string& path);
    /// The last component of a native path.
    static std::string BaseName(const std::string& path);
};

}  // namespace Zavrel::Files
