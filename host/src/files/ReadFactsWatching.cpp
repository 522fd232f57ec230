/*
 * Keeps one process-wide watcher and, for a file about to be read, passes it the descriptor's
 * fstat facts so that it can decide whether to watch.
 */
#include "ReadFactsWatching.hpp"

#include <sys/stat.h>

#include <atomic>

namespace Zavrel::Files {
namespace {
std::atomic<ReadFactsWatcher*> g_watcher{nullptr};
}  // namespace

ReadFactsWatcher* SetReadFactsWatcher(ReadFactsWatcher* watcher) noexcept {
    return g_watcher.exchange(watcher, std::memory_order_acq_rel);
}

ReadFactsWatch* WatchOf(int fd, ReadFactsWish& wish) noexcept {
    // Acquire pairs with the exchange in SetReadFactsWatcher, so what was written to the watcher
    // before it was set is visible here.
    ReadFactsWatcher* watcher = g_watcher.load(std::memory_order_acquire);
    if (watcher == nullptr) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return nullptr;
    return watcher->Watch(info, wish);
}

}  // namespace Zavrel::Files
