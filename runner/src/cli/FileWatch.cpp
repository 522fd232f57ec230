#include "cli/FileWatch.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <set>

#include "text/RunnerText.hpp"
#include "text/SystemReason.hpp"

namespace Zavrel::Runner {
namespace {

// How long the folders must be quiet before a change is taken.
constexpr int kSettleMilliseconds = 20;

constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                        IN_DELETE | IN_ATTRIB | IN_MODIFY | IN_DELETE_SELF |
                                        IN_MOVE_SELF;

std::vector<std::string> Changed(const std::vector<WatchedFile>& files) {
    std::vector<std::string> changed;
    for (const WatchedFile& file : files) {
        const FileIdentity now = FileIdentity::Of(file.path);
        if (now == file.seen || (file.own && now == *file.own)) continue;
        changed.push_back(file.path);
    }
    return changed;
}

// A file descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const noexcept { return m_fd; }

private:
    int m_fd;
};

// The ending signals are blocked while the object lives, and read from its descriptor instead;
// one that the runner found ignored stays ignored.
class EndingSignals {
public:
    EndingSignals() {
        sigemptyset(&m_signals);
        for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current {};
            if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
                continue;
            }
            sigaddset(&m_signals, number);
        }
        ::pthread_sigmask(SIG_BLOCK, &m_signals, &m_previous);
        m_fd = ::signalfd(-1, &m_signals, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~EndingSignals() {
        if (m_fd >= 0) ::close(m_fd);
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    int Fd() const noexcept { return m_fd; }
    /// The signal that came, or 0.
    int Take() const {
        signalfd_siginfo info{};
        if (::read(m_fd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return 0;
        return static_cast<int>(info.ssi_signo);
    }

private:
    sigset_t m_signals{};
    sigset_t m_previous{};
    int m_fd = -1;
};

void Drain(int fd) {
    alignas(inotify_event) std::array<char, 4096> events;
    while (::read(fd, events.data(), events.size()) > 0) {
    }
}

// The folder whose changes tell of a file's: its own, or while that is not there, the nearest
// one above it that is (its making is a change to look at again).
std::string FolderToWatch(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (;;) {
        const std::filesystem::path here = folder.empty() ? std::filesystem::path(".") : folder;
        std::error_code error;
        if (std::filesystem::is_directory(here, error) || folder.empty() ||
            folder == folder.root_path()) {
            return here.string();
        }
        folder = folder.parent_path();
    }
}

// Watches the folders of the files (again: folders made meanwhile replace those above them);
// says, the first time, which cannot be watched.
void WatchFolders(int watch, const std::vector<WatchedFile>& files,
                  const std::function<void(const std::string&)>* said) {
    std::set<std::string> folders;
    for (const WatchedFile& file : files) folders.insert(FolderToWatch(file.path));
    for (const std::string& folder : folders) {
        if (::inotify_add_watch(watch, folder.c_str(), kFolderEvents) < 0 && said) {
            (*said)(Text("plovdex-run::WatchFolderUnseen",
                         "the folder %1 cannot be watched (%2): a change there is not seen",
                         {Quoted(folder), SystemReason(errno)}));
        }
    }
}

}  // namespace

WatchEnd WaitForChange(const std::vector<WatchedFile>& files,
                       const std::function<void(const std::string&)>& said) {
    WatchEnd end;
    const EndingSignals signals;
    const Descriptor watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (watch.Get() < 0) {
        end.cannot_watch = SystemReason(errno);
        return end;
    }
    WatchFolders(watch.Get(), files, &said);
    bool settling = false;
    for (;;) {
        if (!settling) {
            end.changed = Changed(files);
            settling = !end.changed.empty();
        }
        std::array<pollfd, 2> waits = {pollfd{signals.Fd(), POLLIN, 0},
                                       pollfd{watch.Get(), POLLIN, 0}};
        const int ready = ::poll(waits.data(), waits.size(), settling ? kSettleMilliseconds : -1);
        if (ready < 0) continue;  // interrupted by another signal
        if (waits[0].revents & POLLIN) {
            end.signal = signals.Take();
            if (end.signal != 0) return end;
        }
        if (waits[1].revents & POLLIN) {
            Drain(watch.Get());
            WatchFolders(watch.Get(), files, nullptr);
            settling = false;  // not quiet yet: look again
            continue;
        }
        if (settling && ready == 0) {
            end.changed = Changed(files);
            if (!end.changed.empty()) return end;
            settling = false;
        }
    }
}

}  // namespace Zavrel::Runner
