#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace Zavrel::Runner {

/// What tells one state of a file from another without reading it: any change of content moves
/// its modification or change time, and a file replaced by another (of the same size and times)
/// has another inode or device. Times are to the nanosecond.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;

    /// The file's identity now (that it does not exist, when it cannot be looked at).
    static FileIdentity Of(const std::string& path);
    /// The identity that `info` (a stat of the file) tells.
    static FileIdentity Of(const struct stat& info);
    /// One line, the same for the same identity: for keys and for stored results.
    std::string Text() const;
    /// The identity a Text() gave, or nothing for a text of another shape.
    static std::optional<FileIdentity> FromText(const std::string& text);

    bool operator==(const FileIdentity&) const = default;
};

}  // namespace Zavrel::Runner
