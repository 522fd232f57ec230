/*
 * Splits path texts by searching for separators and dots, without asking the file system.
 * Directory and BaseName look for "/" only, so a name with "\" has to pass through Native first,
 * whereas Extension accepts both.
 */
#include "FilePath.hpp"

#include <algorithm>

namespace Zavrel::Files {

std::string FilePath::Native(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string_view FilePath::Extension(std::string_view name) {
    const std::size_t separator = name.find_last_of("/\\");
    const std::string_view last =
        separator == std::string_view::npos ? name : name.substr(separator + 1);
    // Searching after the last separator keeps a folder's dot out: "data.d/list" has no extension.
    const std::size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : last.substr(dot + 1);
}

std::string FilePath::Directory(const std::string& path) {
    const std::size_t separator = path.rfind('/');
    if (separator == std::string::npos) return ".";
    if (separator == 0) return "/";
    return path.substr(0, separator);
}

std::string FilePath::BaseName(const std::string& path) {
    const std::size_t separator = path.rfind('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace Zavrel::Files
