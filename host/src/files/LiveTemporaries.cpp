#include "LiveTemporaries.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <zavrel/files/Temporaries.hpp>

namespace Zavrel::Files {
namespace {

struct Entry {
    int folder;
    std::string name;
};

// More than a run ever has open at once: the host writes one file at a time per thread.
constexpr std::size_t kSlots = 64;

std::atomic<Entry*> g_slots[kSlots];
// How many RemoveLiveTemporaries are reading the slots now. Sequentially consistent with the
// slots: a writer that sees none after emptying its slot knows no remover can still reach it.
std::atomic<int> g_removers{0};

static_assert(std::atomic<Entry*>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler reads the slots");

}  // namespace

int LiveTemporaries::Add(int folder, const std::string& name) {
    auto* entry = new Entry{folder, name};
    for (std::size_t i = 0; i < kSlots; ++i) {
        Entry* empty = nullptr;
        if (g_slots[i].compare_exchange_strong(empty, entry)) return static_cast<int>(i);
    }
    delete entry;
    return -1;
}

void LiveTemporaries::Remove(int slot) noexcept {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return;
    Entry* entry = g_slots[slot].exchange(nullptr);
    // A remover at work may hold the entry: it stays (a few bytes, once, as the process ends).
    if (g_removers.load() == 0) delete entry;
}

void RemoveLiveTemporaries() noexcept {
    g_removers.fetch_add(1);
    for (std::atomic<Entry*>& slot : g_slots) {
        if (const Entry* entry = slot.load()) ::unlinkat(entry->folder, entry->name.c_str(), 0);
    }
    g_removers.fetch_sub(1);
}

}  // namespace Zavrel::Files
