/*
 * Turns what stat tells of a file into a comparable value, and that value into one line of text
 * and back. The text lists the fields in the order the parser reads them, so the two have to
 * change together.
 */
#include "run/FileIdentity.hpp"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>

namespace Zavrel::Runner {
namespace {

constexpr std::int64_t kNanoseconds = 1000000000;

// Widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * kNanoseconds + time.tv_nsec;
}

}  // namespace

FileIdentity FileIdentity::Of(const std::string& path) {
    struct stat info {};
    // Any failure of stat, not just a missing file, gives the identity with exists false.
    if (::stat(path.c_str(), &info) != 0) return FileIdentity();
    return Of(info);
}

FileIdentity FileIdentity::Of(const struct stat& info) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::int64_t>(info.st_size);
    identity.modified_ns = Nanoseconds(info.st_mtim);
    identity.changed_ns = Nanoseconds(info.st_ctim);
    return identity;
}

std::string FileIdentity::Text() const {
    if (!exists) return "absent";
    // Five numbers of at most 20 characters, four colons and the terminator need 105 bytes.
    char text[160];
    std::snprintf(text, sizeof text, "%" PRIu64 ":%" PRIu64 ":%" PRId64 ":%" PRId64 ":%" PRId64,
                  device, inode, size, modified_ns, changed_ns);
    return text;
}

std::optional<FileIdentity> FileIdentity::FromText(const std::string& text) {
    if (text == "absent") return FileIdentity();
    FileIdentity identity;
    identity.exists = true;
    int end = 0;
    // %n is not counted among the five conversions; it tells where reading stopped. For
    // "1:2:3:4:5x" that is 9 of 10 characters, so the text is refused.
    if (std::sscanf(text.c_str(), "%" SCNu64 ":%" SCNu64 ":%" SCNd64 ":%" SCNd64 ":%" SCNd64 "%n",
                    &identity.device, &identity.inode, &identity.size, &identity.modified_ns,
                    &identity.changed_ns, &end) != 5 ||
        static_cast<std::size_t>(end) != text.size()) {
        return std::nullopt;
    }
    return identity;
}

}  // namespace Zavrel::Runner
