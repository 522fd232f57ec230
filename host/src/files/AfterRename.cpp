#include "AfterRename.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "../system/SignalsBlocked.hpp"

namespace Zavrel::Files::AfterRename {
namespace {

// Enough to keep a writer of many small files from waiting; few enough that descriptors held
// here never come near the process's limit.
constexpr std::size_t kMostWaiting = 64;

struct Task {
    int fd;
    bool sync;  // a folder to sync before closing; otherwise a file to close
};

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
    for (const Task& task : tasks) ::close(task.fd);
    tasks.clear();
}

class Finisher {
public:
    Finisher() = default;
    Finisher(const Finisher&) = delete;
    Finisher& operator=(const Finisher&) = delete;

    // Finishes what still waits before the library goes.
    ~Finisher() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable()) m_thread.join();
        Finish(m_waiting);
    }

    void Add(Task task) noexcept {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_stopping && m_waiting.size() < kMostWaiting && Started()) {
                try {
                    m_waiting.push_back(task);
                    lock.unlock();
                    m_wake.notify_one();
                    return;
                } catch (const std::bad_alloc&) {
                    // Finished here and now, below.
                }
            }
        }
        if (task.sync) (void)::fsync(task.fd);
        ::close(task.fd);
    }

private:
    // Called with the mutex held.
    bool Started() noexcept {
        if (!m_thread.joinable() && !m_unavailable) {
            const System::SignalsBlocked blocked;
            try {
                m_thread = std::thread([this] { Serve(); });
            } catch (const std::system_error&) {
                m_unavailable = true;
            }
        }
        return m_thread.joinable();
    }

    void Serve() {
        std::vector<Task> taken;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_waiting.empty()) return;
            taken.swap(m_waiting);
            lock.unlock();
            Finish(taken);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Task> m_waiting;
    bool m_stopping = false;
    bool m_unavailable = false;
    std::thread m_thread;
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
