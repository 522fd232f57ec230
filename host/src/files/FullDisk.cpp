#include "FullDisk.hpp"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "AfterRename.hpp"

namespace Zavrel::Files::FullDisk {
namespace {

std::mutex g_turn;                // held by the writer trying again
std::condition_variable g_ended;  // a writer ended its work
// Threads at work on a file, those of them waiting in Retried for another to end its work,
// and how many works have ended. Sequentially consistent with each other: a waiter counts
// itself before it looks at the others, and one that ends counts its end before it looks for
// waiters, so either the waiter sees the end or the one that ends sees the waiter and wakes it.
std::atomic<int> g_working{0};
std::atomic<int> g_waiting{0};
std::atomic<std::uint64_t> g_endings{0};
thread_local int t_depth = 0;

}  // namespace

bool IsFull(int error) noexcept { return error == ENOSPC || error == EDQUOT; }

Working::Working() noexcept {
    if (t_depth++ == 0) g_working.fetch_add(1);
}

Working::~Working() {
    if (--t_depth != 0) return;
    g_working.fetch_sub(1);
    g_endings.fetch_add(1);
    if (g_waiting.load() == 0) return;
    // Taken and given back, so that a waiter between its look and its wait is woken too.
    { const std::lock_guard<std::mutex> lock(g_turn); }
    g_ended.notify_all();
}

int Retried(int error, const std::function<int()>& attempt) {
    if (!IsFull(error)) return error;
    std::unique_lock<std::mutex> lock(g_turn);
    for (;;) {
        const std::uint64_t endings = g_endings.load();
        AfterRename::LetGoNow();
        error = attempt();
        if (!IsFull(error)) return error;
        g_waiting.fetch_add(1);
        // Room comes only from a writer at work that does not wait for room itself, or from one
        // that ended since this attempt began (its file replaced, its temporary one removed).
        if (g_working.load() - g_waiting.load() <= 0 && g_endings.load() == endings) {
            g_waiting.fetch_sub(1);
            return error;
        }
        g_ended.wait(lock, [endings] { return g_endings.load() != endings; });
        g_waiting.fetch_sub(1);
    }
}

}  // namespace Zavrel::Files::FullDisk
