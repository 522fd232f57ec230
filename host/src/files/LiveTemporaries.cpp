#include "LiveTemporaries.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <zavrel/files/Temporaries.hpp>

namespace Zavrel::Files {
namespace {

struct Entry {
    int folder;
    std::string name;
    // Set once the file exists: until then a remover passes the entry by, since the name may
    // still be someone else's file (the creation fails when it exists).
    std::atomic<bool> live{false};
};

constexpr std::size_t kSlotsPerBlock = 64;

}  // namespace

struct LiveTemporaries::Slot {
    std::atomic<Entry*> entry{nullptr};
};

namespace {

struct Block {
    LiveTemporaries::Slot slots[kSlotsPerBlock];
    std::atomic<Block*> next{nullptr};
};

constinit Block g_first;
// How many RemoveLiveTemporaries are reading the slots now. Sequentially consistent with the
// slots: a writer that sees none after emptying its slot knows no remover can still reach it.
std::atomic<int> g_removers{0};
// Set by EndLiveTemporaries; a creation that sees it creates nothing.
std::atomic<bool> g_ending{false};
// How many creations are between their look at g_ending and their record. Sequentially
// consistent with g_ending: either a creation sees it set, or EndLiveTemporaries sees the
// creation and waits for its record.
std::atomic<int> g_creating{0};
// How long EndLiveTemporaries waits for creations under way, in pauses of a millisecond: a
// creation takes one system call, but one stuck on a file system that no longer answers must
// not keep the process from ending.
constexpr int kMostPauses = 5000;

static_assert(std::atomic<Entry*>::is_always_lock_free &&
                  std::atomic<Block*>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler reads the record");

// A free slot, holding `entry` now; a block is added when every slot is taken.
LiveTemporaries::Slot* Reserve(Entry* entry) {
    Block* block = &g_first;
    for (;;) {
        for (LiveTemporaries::Slot& slot : block->slots) {
            Entry* empty = nullptr;
            if (slot.entry.compare_exchange_strong(empty, entry)) return &slot;
        }
        Block* next = block->next.load();
        if (next == nullptr) {
            auto* grown = new Block;
            if (block->next.compare_exchange_strong(next, grown)) {
                next = grown;
            } else {
                delete grown;  // another writer added one first: `next` is that one
            }
        }
        block = next;
    }
}

}  // namespace

int LiveTemporaries::Create(int folder, const std::string& name, mode_t mode, Slot*& slot) {
    slot = nullptr;
    // Everything that takes memory is done before: a signal handler waits for what follows.
    auto* entry = new Entry{folder, name};
    Slot* reserved = Reserve(entry);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    g_creating.fetch_add(1);
    int fd = -1;
    int error = ECANCELED;
    if (!g_ending.load()) {
        fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        error = errno;
        if (fd >= 0) entry->live.store(true);
    }
    g_creating.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd >= 0) {
        slot = reserved;
        return fd;
    }
    Remove(reserved);
    errno = error;
    return -1;
}

bool LiveTemporaries::Remove(Slot* slot) noexcept {
    if (slot == nullptr) return true;
    Entry* entry = slot->entry.exchange(nullptr);
    // A remover at work may hold the entry: it stays (a few bytes, once, as the process ends).
    if (g_removers.load() != 0) return false;
    delete entry;
    return true;
}

void RemoveLiveTemporaries() noexcept {
    g_removers.fetch_add(1);
    for (Block* block = &g_first; block != nullptr; block = block->next.load()) {
        for (LiveTemporaries::Slot& slot : block->slots) {
            const Entry* entry = slot.entry.load();
            if (entry != nullptr && entry->live.load()) {
                ::unlinkat(entry->folder, entry->name.c_str(), 0);
            }
        }
    }
    g_removers.fetch_sub(1);
}

void EndLiveTemporaries() noexcept {
    g_ending.store(true);
    for (int pause = 0; g_creating.load() != 0 && pause < kMostPauses; ++pause) {
        ::poll(nullptr, 0, 1);
    }
    RemoveLiveTemporaries();
}

}  // namespace Zavrel::Files
