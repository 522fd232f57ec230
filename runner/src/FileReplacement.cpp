/*
 * Writes the new content to a temporary file in the target's folder and renames it over the target
 * once complete. CreateBeside makes that file, WriteAll fills it, and ReplaceFile closes, renames
 * or cleans up. Until the rename, the previous file is untouched.
 */
#include "FileReplacement.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

// A new file beside `path` under a name nobody holds, so no file of the user's is overwritten
// on the way; -1 when none can be made.
int CreateBeside(const std::string& path, std::string& temporary) {
    const std::string stem = path + ".part-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_string(attempt);
        // O_EXCL makes open fail with EEXIST on a taken name instead of opening that file; only
        // this failure leads to another attempt.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// write may take only part: of 10 bytes with 4 written, the remaining 6 go in the next round.
bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view content, std::string& error) {
    std::string temporary;
    const int fd = CreateBeside(path, temporary);
    bool written = fd >= 0 && WriteAll(fd, content);
    // close can report a write error that came late, so it counts as a failed write.
    if (fd >= 0 && ::close(fd) != 0) written = false;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Without a descriptor, `temporary` may name somebody else's file, which must stay.
        if (fd >= 0) std::remove(temporary.c_str());
        error =
            Text("plovdex-run::CannotWrite",
                 "%1 cannot be written; check the folder exists and is writable", {Quoted(path)});
        return false;
    }
    return true;
}

}  // namespace Zavrel::Runner
