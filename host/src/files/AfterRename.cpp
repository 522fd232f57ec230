#include "AfterRename.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <utility>
#include <vector>
#include <zavrel/system/Background.hpp>
#include <zavrel/system/Parallel.hpp>

namespace Zavrel::Files::AfterRename {
namespace {

// Enough to keep a writer of many small files from waiting; few enough that descriptors held
// here never come near the process's limit.
constexpr std::size_t kMostWaiting = 64;

struct Task {
    int fd;
    bool sync;  // a folder to sync before closing; otherwise a file to close
};

// The pieces in which a large replaced file's cached pages go.
constexpr off_t kDroppedPiece = off_t{8} << 20;

// The last descriptor of a replaced file frees its cached pages one after another on the
// thread that closes it (40 ms for a file of 350 MB): those of a large one go first, in pieces
// on the host's threads. Only of a file no name leads to any more, whose pages nobody will
// read again but through a descriptor held already, which reads them from the disk then.
void DropCachedPages(int fd) noexcept {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 0 ||
        info.st_size < 2 * kDroppedPiece) {
        return;
    }
    const auto pieces =
        static_cast<std::size_t>((info.st_size + kDroppedPiece - 1) / kDroppedPiece);
    System::Parallel::For(pieces, 1, [fd](std::size_t begin, std::size_t end) noexcept {
        for (std::size_t k = begin; k < end; ++k) {
            (void)::posix_fadvise(fd, static_cast<off_t>(k) * kDroppedPiece, kDroppedPiece,
                                  POSIX_FADV_DONTNEED);
        }
    });
}

void Close(const Task& task) noexcept {
    if (!task.sync) DropCachedPages(task.fd);
    ::close(task.fd);
}

// Syncs each folder of the tasks once (every rename the tasks stand for came before), then
// closes every descriptor.
void Finish(std::vector<Task>& tasks) noexcept {
    std::vector<std::pair<dev_t, ino_t>> synced;
    for (const Task& task : tasks) {
        if (!task.sync) continue;
        struct stat info {};
        if (::fstat(task.fd, &info) == 0) {
            const std::pair<dev_t, ino_t> folder{info.st_dev, info.st_ino};
            if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
            try {
                synced.push_back(folder);
            } catch (const std::bad_alloc&) {
                // Then this folder may be synced twice; nothing else changes.
            }
        }
        // A file system that cannot sync folders loses nothing else.
        (void)::fsync(task.fd);
    }
    for (const Task& task : tasks) Close(task);
    tasks.clear();
}

// Hands what waits to the host's background lane, one batch at a time: renames made while a
// batch is under way share the next one's sync.
class Finisher {
public:
    // The lane's threads outlive this (they are made first), and so go on serving the batch
    // that this waits for at its end.
    Finisher() { (void)System::Background::Beside(); }
    Finisher(const Finisher&) = delete;
    Finisher& operator=(const Finisher&) = delete;

    // Finishes what still waits before the library goes.
    ~Finisher() {
        System::Task<void> batch;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            batch = m_batch;
        }
        if (batch.valid()) batch.wait();
        Finish(m_waiting);
    }

    void Add(Task task) noexcept {
        System::Task<void> stranded;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_stopping && System::Background::Beside()) {
                if (Queued(task)) return;
            } else if (m_handed) {
                stranded = m_batch;  // the lane has no thread for it now (one thread, say)
            }
        }
        // Here and now, after what came before it.
        if (stranded.valid()) stranded.wait();
        if (task.sync) (void)::fsync(task.fd);
        Close(task);
    }

    // Finishes on this thread what waits, and waits for the batch under way, so that every
    // descriptor handed here so far is closed when this returns.
    void FinishNow() noexcept {
        std::vector<Task> taken;
        System::Task<void> batch;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            taken.swap(m_waiting);
            if (m_handed) batch = m_batch;
        }
        Finish(taken);
        if (batch.valid()) batch.wait();
    }

private:
    // Called with the mutex held: whether the task waits for a batch on the lane, handed it
    // unless one is there to take it.
    bool Queued(Task task) noexcept {
        if (m_waiting.size() >= kMostWaiting) return false;
        try {
            m_waiting.push_back(task);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (m_handed) return true;
        try {
            m_batch = System::Background::Start([this] { Serve(); });
        } catch (const std::bad_alloc&) {
            m_waiting.pop_back();  // nothing else waits without a batch
            return false;
        }
        m_handed = true;
        return true;
    }

    // Finishes what waits, and what comes meanwhile, until nothing does.
    void Serve() noexcept {
        std::vector<Task> taken;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_waiting.empty()) {
            taken.swap(m_waiting);
            lock.unlock();
            Finish(taken);
            lock.lock();
        }
        m_handed = false;
    }

    std::mutex m_mutex;
    std::vector<Task> m_waiting;
    bool m_stopping = false;
    bool m_handed = false;  // a batch is on the lane, and takes what is added
    System::Task<void> m_batch;
};

Finisher& TheFinisher() {
    static Finisher finisher;
    return finisher;
}

}  // namespace

namespace {

// File systems on which a file held open may be renamed over and goes quietly with its last
// descriptor. Elsewhere (a network share may refuse the rename, or keep the file under a new
// name until it closes) the rename frees it as before.
bool HoldsQuietly(int folder) noexcept {
    struct statfs mounted {};
    if (::fstatfs(folder, &mounted) != 0) return false;
    switch (static_cast<unsigned long>(mounted.f_type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // xfs
        case 0x9123683E:  // btrfs
        case 0x01021994:  // tmpfs
            return true;
        default:
            return false;
    }
}

}  // namespace

int Hold(int folder, const char* name) noexcept {
    if (!HoldsQuietly(folder)) return -1;
    // Only looked at, never read: no link is followed and nothing waits on a special file.
    return ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

void Release(int fd) noexcept {
    if (fd >= 0) TheFinisher().Add(Task{fd, false});
}

void LetGoNow() noexcept { TheFinisher().FinishNow(); }

void SyncFolder(int folder) noexcept {
    // A descriptor of its own, since the caller closes its own when it likes.
    const int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) {
        TheFinisher().Add(Task{fd, true});
    } else {
        (void)::fsync(folder);
    }
}

}  // namespace Zavrel::Files::AfterRename
