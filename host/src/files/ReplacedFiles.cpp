#include "ReplacedFiles.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "../system/SignalsBlocked.hpp"

namespace Zavrel::Files::ReplacedFiles {
namespace {

// Enough to keep a writer of many small files from waiting; few enough that descriptors held
// for closing never come near the process's limit.
constexpr std::size_t kMostWaiting = 64;

class Closer {
public:
    Closer() = default;
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;

    // Closes what still waits before the library goes.
    ~Closer() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable()) m_thread.join();
        for (const int fd : m_waiting) ::close(fd);
    }

    void Close(int fd) noexcept {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_stopping && m_waiting.size() < kMostWaiting && Started()) {
                m_waiting.push_back(fd);
                lock.unlock();
                m_wake.notify_one();
                return;
            }
        }
        ::close(fd);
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
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_waiting.empty()) return;
            const int fd = m_waiting.front();
            m_waiting.pop_front();
            lock.unlock();
            ::close(fd);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<int> m_waiting;
    bool m_stopping = false;
    bool m_unavailable = false;
    std::thread m_thread;
};

Closer& TheCloser() {
    static Closer closer;
    return closer;
}

}  // namespace

int Hold(int folder, const char* name) noexcept {
    // Only looked at, never read: no link is followed and nothing waits on a special file.
    return ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

void Release(int fd) noexcept {
    if (fd >= 0) TheCloser().Close(fd);
}

}  // namespace Zavrel::Files::ReplacedFiles
