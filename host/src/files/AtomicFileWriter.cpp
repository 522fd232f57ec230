#include "AtomicFileWriter.hpp"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <zavrel/diag/Diagnostics.hpp>

#include "../l10n/HostText.hpp"
#include "FilePath.hpp"

namespace Zavrel::Files {
namespace {

constexpr std::size_t kFlushSize = std::size_t{1} << 20;

// The mode a newly created file gets. umask can only be read by setting it; the host runs
// everything on one thread, so restoring it at once is safe.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int LogOpenFailure(const std::string& target, int error, const char* why) {
    ERROR_lprintf(System::L10N::HostText("rulehost::CannotOpenForWriting",
                                         "CFI_open_file: cannot open '%s' for writing: %s\n"),
                  target.c_str(), why != nullptr ? why : std::strerror(error));
    return error;
}

// The directory entry to replace: a symbolic link is followed to the file it names.
std::string ResolveTarget(const std::string& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    char resolved[PATH_MAX];
    return ::realpath(target.c_str(), resolved) != nullptr ? std::string(resolved) : target;
}

void SyncDirectory(const std::string& directory) {
    // Makes the rename durable; a file system that cannot sync directories loses nothing else.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

int AtomicFileWriter::Open(const std::string& requested,
                           std::unique_ptr<AtomicFileWriter>& writer) {
    const std::string target = ResolveTarget(requested);
    mode_t mode = NewFileMode();
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return LogOpenFailure(requested, EISDIR, nullptr);
        if (!S_ISREG(info.st_mode)) {
            return LogOpenFailure(requested, EINVAL, "not a regular file, left as it is");
        }
        // Replacing goes through the directory; a file its owner made read-only stays so.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            return LogOpenFailure(requested, errno, nullptr);
        }
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return LogOpenFailure(requested, errno, nullptr);
    }

    const std::string directory = FilePath::Directory(target);
    std::string temporary = directory + "/." + FilePath::BaseName(target) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return LogOpenFailure(requested, errno, nullptr);
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return LogOpenFailure(requested, error, nullptr);
    }
    writer.reset(new AtomicFileWriter(fd, target, std::move(temporary)));
    return 0;
}

AtomicFileWriter::AtomicFileWriter(int fd, std::string target, std::string temporary)
    : m_fd(fd), m_target(std::move(target)), m_temporary(std::move(temporary)) {
    m_pending.reserve(kFlushSize + 4096);
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

int AtomicFileWriter::Fail(int error, const char* what) {
    if (m_error == 0) {
        m_error = error;
        ERROR_lprintf(
            System::L10N::HostText("rulehost::WritingFailed",
                                   "%s: writing '%s' failed: %s; the file is left unchanged\n"),
            what, m_target.c_str(), std::strerror(error));
    }
    return m_error;
}

int AtomicFileWriter::WriteAll(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno, "CFI_write_line");
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

int AtomicFileWriter::Flush() {
    const int error = WriteAll(m_pending);
    m_pending.clear();
    return error;
}

int AtomicFileWriter::Write(std::string_view bytes) {
    if (m_error != 0 || m_fd < 0) return m_error != 0 ? m_error : EBADF;
    if (bytes.size() >= kFlushSize) {
        // A large piece goes out directly instead of being copied into the buffer first.
        return Flush() != 0 ? m_error : WriteAll(bytes);
    }
    m_pending.append(bytes);
    return m_pending.size() >= kFlushSize ? Flush() : 0;
}

int AtomicFileWriter::WriteLine(const UString& line) {
    if (const int error = Write(line.view()); error != 0) return error;
    return Write("\n");
}

int AtomicFileWriter::Commit() {
    if (m_fd < 0) return EBADF;
    if (m_error == 0) Flush();
    if (m_error == 0 && ::fsync(m_fd) != 0) Fail(errno, "CFI_close_file");
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) Fail(errno, "CFI_close_file");
    if (m_error == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Fail(errno, "CFI_close_file");
    }
    if (m_error != 0) {
        ::unlink(m_temporary.c_str());
        return m_error;
    }
    SyncDirectory(FilePath::Directory(m_target));
    return 0;
}

void AtomicFileWriter::Abandon() noexcept {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.c_str());
}

}  // namespace Zavrel::Files
