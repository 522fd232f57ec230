#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/files/AtomicFileWriter.hpp>
#include <zavrel/text/Utf8.hpp>

#include "../l10n/HostText.hpp"
#include "AfterRename.hpp"
#include "FilePath.hpp"
#include "FullDisk.hpp"
#include "LiveTemporaries.hpp"

namespace Zavrel::Files {

using Step = AtomicFileWriter::Step;

namespace {

constexpr std::size_t kFlushSize = std::size_t{1} << 20;
constexpr std::string_view kRandomLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 6;
constexpr int kAttempts = 100;

// What a target that is no regular file is, for the log.
const char* KindWord(mode_t type) {
    using System::L10N::HostText;
    switch (type) {
        case S_IFDIR:
            return HostText("rulehost::KindFolder", "a folder");
        case S_IFCHR:
            return HostText("rulehost::KindCharacterDevice", "a character device");
        case S_IFBLK:
            return HostText("rulehost::KindBlockDevice", "a block device");
        case S_IFIFO:
            return HostText("rulehost::KindPipe", "a named pipe");
        case S_IFSOCK:
            return HostText("rulehost::KindSocket", "a socket");
        default:
            return HostText("rulehost::KindOther", "something other than a file");
    }
}

// Six letters or digits nobody can guess; where the system has no random bytes at hand, the
// clock and a counter still make the names differ (they are created exclusively anyway).
std::string RandomSuffix() {
    unsigned char bytes[kRandomLength] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<std::uint64_t> counter{0};
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) ^
                            (static_cast<std::uint64_t>(::getpid()) << 32) ^
                            (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(mix);
            mix = (mix >> 8) | (mix << 56);
        }
    }
    std::string suffix;
    for (const unsigned char b : bytes) suffix.push_back(kRandomLetters[b % kRandomLetters.size()]);
    return suffix;
}

}  // namespace

// Where the file goes: the folder (open, so that a long path or a renamed folder cannot send
// the rename elsewhere), the target's and the temporary file's names in it, and what to give
// the file at Commit.
struct AtomicFileWriter::Place {
    std::string shown;  // the target as the caller named it, for log lines
    int folder = -1;
    bool folder_syncable = false;
    std::string name;
    std::string temporary;
    LiveTemporaries::Slot* registration = nullptr;
    mode_t mode = 0;

    ~Place() {
        // A signal handler at work may unlink the file through the folder: it stays open then.
        if (LiveTemporaries::Remove(registration) && folder >= 0) ::close(folder);
    }
};

namespace {

bool Refuse(AtomicFileWriter::Failure& failure, int error, Step step, mode_t type = 0) {
    failure = {error, step, type};
    return false;
}

void LogOpenFailure(const std::string& target, const AtomicFileWriter::Failure& failure) {
    using System::L10N::HostText;
    switch (failure.step) {
        case Step::NotAFile:
            ERROR_lprintf(HostText("rulehost::NotAFileForWriting",
                                   "CFI_open_file: cannot open '%s' for writing: it is %s, not a "
                                   "regular file, and is left as it is\n"),
                          target.c_str(), KindWord(failure.type));
            break;
        case Step::BrokenLink:
            ERROR_lprintf(HostText("rulehost::LinkToNothing",
                                   "CFI_open_file: cannot open '%s' for writing: it is a symbolic "
                                   "link to a file that does not exist\n"),
                          target.c_str());
            break;
        case Step::Folder:
            if (failure.error == ECANCELED) {
                ERROR_lprintf(HostText("rulehost::NotWrittenWhileEnding",
                                       "CFI_open_file: '%s' is not written: the process is "
                                       "ending\n"),
                              target.c_str());
                break;
            }
            [[fallthrough]];
        default:
            ERROR_lprintf(HostText("rulehost::CannotOpenForWriting",
                                   "CFI_open_file: cannot open '%s' for writing: %s\n"),
                          target.c_str(), std::strerror(failure.error));
            break;
    }
}

// The file to replace: a symbolic link is followed to the file it names. The lookups follow
// links the way the kernel does, with its protections for links in shared folders.
bool ResolveTarget(const std::string& requested, std::string& target, struct stat& info,
                   bool& exists, AtomicFileWriter::Failure& opening) {
    target = requested;
    exists = false;
    struct stat link {};
    if (::lstat(requested.c_str(), &link) != 0) {
        if (errno == ENOENT) return true;
        return Refuse(opening, errno, Step::Target);
    }
    if (::stat(requested.c_str(), &info) != 0) {
        if (errno == ENOENT && S_ISLNK(link.st_mode)) {
            return Refuse(opening, ENOENT, Step::BrokenLink);
        }
        return Refuse(opening, errno, Step::Target);
    }
    exists = true;
    if (S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(requested.c_str(), resolved) == nullptr) {
            return Refuse(opening, errno, Step::Target);
        }
        target = resolved;
    }
    if (!S_ISREG(info.st_mode)) {
        const mode_t type = info.st_mode & S_IFMT;
        return Refuse(opening, type == S_IFDIR ? EISDIR : EINVAL, Step::NotAFile, type);
    }
    // Replacing goes through the folder; a file its owner made read-only stays so.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return Refuse(opening, errno, Step::Permission);
    }
    return true;
}

bool OpenFolder(const std::string& directory, AtomicFileWriter::Failure& failure, int& fd,
                bool& syncable) {
    // Read access is needed only to sync the folder; a folder that may be written but not
    // read still takes the file.
    fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    syncable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) return true;
    failure = {errno, Step::Folder, 0};
    return false;
}

// A name for the temporary file that nobody holds, no longer than a name in the folder may be;
// the file is created and recorded for a signal handler (LiveTemporaries).
int CreateTemporary(int folder, const std::string& name, mode_t mode, std::string& temporary,
                    LiveTemporaries::Slot*& registration) {
    long longest = ::fpathconf(folder, _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    const std::size_t room = static_cast<std::size_t>(longest) - kRandomLength - 2;
    const std::string stem = "." + std::string(Text::CutToBytes(name, room)) + ".";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = stem + RandomSuffix();
        const int fd = LiveTemporaries::Create(folder, temporary, mode, registration);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes `bytes` at `offset` of `fd`: 0, or the errno value of the write that failed.
int WriteWhole(int fd, off_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return 0;
}

// Gives the new file the owner and group of the file it replaces, as far as the caller may;
// the mode it is to get at Commit loses the set-id bits whose owner or group did not stay.
mode_t KeepOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither kept: the set-id bits go below, as for any owner or group that changed.
    }
    mode_t mode = old.st_mode & 07777;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return mode & ~mode_t{S_ISUID | S_ISGID};
    if (now.st_uid != old.st_uid) mode &= ~mode_t{S_ISUID | S_ISGID};
    if (now.st_gid != old.st_gid) mode &= ~mode_t{S_ISGID};
    return mode;
}

}  // namespace

int AtomicFileWriter::Open(const std::string& requested, std::unique_ptr<AtomicFileWriter>& writer,
                           Reporting reporting, Failure* failure) {
    AtomicFileWriter::Failure opening;
    auto place = std::make_unique<Place>();
    place->shown = requested;
    std::string target;
    struct stat info {};
    bool exists = false;
    int fd = -1;
    if (ResolveTarget(requested, target, info, exists, opening)) {
        place->name = FilePath::BaseName(target);
        if (place->name.empty() || place->name == "." || place->name == "..") {
            Refuse(opening, EISDIR, Step::NotAFile, S_IFDIR);
        } else if (OpenFolder(FilePath::Directory(target), opening, place->folder,
                              place->folder_syncable)) {
            // A new file gets its mode from the umask as the system applies it; a replaced
            // file stays private until it has the old file's mode, at Commit.
            const mode_t mode = exists ? 0600 : 0666;
            const auto create = [&] {
                fd = CreateTemporary(place->folder, place->name, mode, place->temporary,
                                     place->registration);
                return fd >= 0 ? 0 : errno;
            };
            const FullDisk::Working working;
            const int error = FullDisk::Retried(create(), create);
            if (fd < 0) opening = {error, Step::Folder, 0};
        }
    }
    if (fd >= 0) {
        struct stat created {};
        if (exists) {
            place->mode = KeepOwner(fd, info);
        } else if (::fstat(fd, &created) == 0) {
            place->mode = created.st_mode & 07777;
        } else {
            place->mode = 0600;
        }
        writer.reset(new AtomicFileWriter(std::move(place), fd, reporting));
        return 0;
    }
    if (failure != nullptr) *failure = opening;
    if (reporting == Reporting::Log) LogOpenFailure(requested, opening);
    return opening.error;
}

AtomicFileWriter::AtomicFileWriter(std::unique_ptr<Place> place, int fd, Reporting reporting)
    : m_place(std::move(place)), m_fd(fd), m_reporting(reporting) {
    m_pending.reserve(kFlushSize + 4096);
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

int AtomicFileWriter::Fail(int error, Step step, const char* what) {
    if (m_failure.error == 0) {
        m_failure = {error, step, 0};
        if (m_reporting == Reporting::Log) {
            ERROR_lprintf(
                System::L10N::HostText("rulehost::WritingFailed",
                                       "%s: writing '%s' failed: %s; the file is left unchanged\n"),
                what, m_place->shown.c_str(), std::strerror(error));
        }
    }
    return m_failure.error;
}

int AtomicFileWriter::WriteAll(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const auto write = [&] {
        const int error = WriteWhole(m_fd, m_written, bytes);
        // A write that found the disk full gives back what it took: another writer may need
        // the room to finish, and this one writes it all again when its turn comes.
        if (FullDisk::IsFull(error) && ::ftruncate(m_fd, m_written) != 0) {
            // Then it keeps the room until it is removed; the write failed either way.
        }
        return error;
    };
    const FullDisk::Working working;
    const int error = FullDisk::Retried(write(), write);
    if (error != 0) return Fail(error, Step::Writing, "CFI_write_line");
    // The system starts writing these bytes to the disk now, while the caller makes the next
    // ones, so that the sync at Commit has less left to wait for. Only a hint: where the file
    // system has no use for it, nothing changes.
    (void)::sync_file_range(m_fd, m_written, static_cast<off_t>(bytes.size()),
                            SYNC_FILE_RANGE_WRITE);
    m_written += static_cast<off_t>(bytes.size());
    return 0;
}

int AtomicFileWriter::Flush() {
    const int error = WriteAll(m_pending);
    m_pending.clear();
    return error;
}

int AtomicFileWriter::Write(std::string_view bytes) {
    if (m_failure.error != 0 || m_fd < 0) return m_failure.error != 0 ? m_failure.error : EBADF;
    if (bytes.size() >= kFlushSize) {
        // A large piece goes out directly instead of being copied into the buffer first.
        return Flush() != 0 ? m_failure.error : WriteAll(bytes);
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
    // Writers waiting for room look again when this ends: it replaced a file or removed its own.
    const FullDisk::Working working;
    if (m_failure.error == 0) Flush();
    // The mode goes on last: a write by anyone but root takes set-id bits off again.
    if (m_failure.error == 0 && ::fchmod(m_fd, m_place->mode) != 0) {
        Fail(errno, Step::Writing, "CFI_close_file");
    }
    if (m_failure.error == 0 && ::fsync(m_fd) != 0) Fail(errno, Step::Writing, "CFI_close_file");
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) Fail(errno, Step::Writing, "CFI_close_file");
    const int folder = m_place->folder;
    if (m_failure.error == 0) {
        // The file replaced is let go of after the rename, by another thread (AfterRename).
        const int replaced = AfterRename::Hold(folder, m_place->name.c_str());
        if (::renameat(folder, m_place->temporary.c_str(), folder, m_place->name.c_str()) != 0) {
            Fail(errno, Step::Replacing, "CFI_close_file");
        }
        AfterRename::Release(replaced);
    }
    if (m_failure.error != 0) {
        ::unlinkat(folder, m_place->temporary.c_str(), 0);
        m_place.reset();
        return m_failure.error;
    }
    // Makes the rename durable, soon after this returns (AfterRename).
    if (m_place->folder_syncable) AfterRename::SyncFolder(folder);
    m_place.reset();
    return 0;
}

void AtomicFileWriter::Abandon() noexcept {
    if (m_fd < 0) return;
    const FullDisk::Working working;
    ::close(m_fd);
    m_fd = -1;
    ::unlinkat(m_place->folder, m_place->temporary.c_str(), 0);
    m_place.reset();
}

}  // namespace Zavrel::Files
