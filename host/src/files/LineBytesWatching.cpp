/*
 * Holds one process-wide watcher and asks it about a file by its fstat result.
 */
#include "LineBytesWatching.hpp"

#include <sys/stat.h>

#include <atomic>

namespace Zavrel::Files {
namespace {
std::atomic<LineBytesWatcher*> g_watcher{nullptr};
}  // namespace

LineBytesWatcher* SetLineBytesWatcher(LineBytesWatcher* watcher) noexcept {
    // The release half pairs with the acquire load in WatchOf, so a reading thread sees the
    // watcher fully set up.
    return g_watcher.exchange(watcher, std::memory_order_acq_rel);
}

LineBytesWatch* WatchOf(int fd) noexcept {
    LineBytesWatcher* watcher = g_watcher.load(std::memory_order_acquire);
    if (watcher == nullptr) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return nullptr;
    return watcher->Watch(info);
}

}  // namespace Zavrel::Files
