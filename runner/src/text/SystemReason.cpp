/*
 * Turns the numbers the system gives about files into short phrases for messages. An errno value
 * and a file mode each go through a switch that picks a text key with its English wording, and
 * Text makes the phrase. The two paths share no state and can be called in any order.
 */
#include "text/SystemReason.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {

// Takes the error as an argument, so a caller can save errno before another call overwrites it.
std::string SystemReason(int error) {
    switch (error) {
        case ENOSPC:
            return Text("plovdex-run::ReasonNoSpace", "no space is left on the device");
        case EDQUOT:
            return Text("plovdex-run::ReasonQuota", "the disk quota is used up");
        case EFBIG:
            return Text("plovdex-run::ReasonFileTooLarge",
                        "the file would be larger than files may be here (a file size limit)");
        case EACCES:
        case EPERM:
            return Text("plovdex-run::ReasonPermission", "permission denied");
        case EROFS:
            return Text("plovdex-run::ReasonReadOnly", "the file system is read-only");
        case ENOENT:
            return Text("plovdex-run::ReasonMissing", "there is no such file or folder");
        case ENOTDIR:
            return Text("plovdex-run::ReasonNotFolder", "a part of the path is not a folder");
        case EISDIR:
            return Text("plovdex-run::ReasonIsFolder", "it is a folder");
        case ENAMETOOLONG:
            return Text("plovdex-run::ReasonNameTooLong", "the name is too long");
        case ELOOP:
            return Text("plovdex-run::ReasonLinkLoop", "too many symbolic links in the path");
        case EIO:
            return Text("plovdex-run::ReasonIo", "the device reported an input/output error");
        case ENOMEM:
            return Text("plovdex-run::ReasonNoMemory", "out of memory");
        default:
            // strerror may reuse its buffer on a later call; the returned string holds a copy.
            return std::strerror(error);
    }
}

namespace {

// Expects the type bits alone, since a mode with permission bits would match no case. A regular
// file would land in the default, so this is for modes already found not to be one.
std::string KindOf(mode_t type) {
    switch (type) {
        case S_IFDIR:
            return Text("plovdex-run::KindFolder", "a folder");
        case S_IFCHR:
        case S_IFBLK:
            return Text("plovdex-run::KindDevice", "a device");
        case S_IFIFO:
            return Text("plovdex-run::KindPipe", "a named pipe");
        case S_IFSOCK:
            return Text("plovdex-run::KindSocket", "a socket");
        default:
            return Text("plovdex-run::KindOther", "something other than a file");
    }
}

}  // namespace

std::string FileKindReason(mode_t mode) {
    // For a folder with mode 040755 the mask leaves 040000, which is S_IFDIR, and the phrase reads
    // "it is a folder, not a regular file".
    return Text("plovdex-run::ReasonNotAFile", "it is %1, not a regular file",
                {KindOf(mode & S_IFMT)});
}

}  // namespace Zavrel::Runner
