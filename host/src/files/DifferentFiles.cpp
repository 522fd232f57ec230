// Whether names stand for different files, for writes that go at the same time.

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>
#include <zavrel/files/Files.hpp>

#include "FilePath.hpp"

namespace Zavrel::Files {
namespace {

// The path a name resolves to, its last component kept as written when it does not exist yet;
// empty when its folder does not resolve. An existing name is resolved whole, so a link and
// the file it leads to count as one.
std::string ResolvedPath(const std::string& name) {
    const std::string path = FilePath::Native(name);
    const auto resolve = [](const std::string& text) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(text.c_str(), nullptr),
                                                             &std::free);
        return resolved != nullptr ? std::string(resolved.get()) : std::string();
    };
    if (std::string whole = resolve(path); !whole.empty()) return whole;
    if (errno != ENOENT) return std::string();
    const std::string folder = resolve(FilePath::Directory(path));
    if (folder.empty()) return std::string();
    const std::string base = FilePath::BaseName(path);
    if (base.empty() || base == "." || base == "..") return std::string();
    return folder == "/" ? folder + base : folder + "/" + base;
}

}  // namespace

bool NameDifferentFiles(const std::vector<std::string>& names) {
    std::unordered_set<std::string> seen;
    seen.reserve(names.size());
    for (const std::string& name : names) {
        if (name.empty()) return false;
        std::string resolved = ResolvedPath(name);
        if (resolved.empty() || !seen.insert(std::move(resolved)).second) return false;
    }
    return true;
}

}  // namespace Zavrel::Files
