#include "LargePages.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <zavrel/memory/LargePages.hpp>

namespace Zavrel::Memory {
namespace LargePages {

std::atomic<bool> g_following{false};

namespace {

constexpr const char* kModeFile = "/sys/kernel/mm/transparent_hugepage/enabled";
constexpr const char* kSizeFile = "/sys/kernel/mm/transparent_hugepage/hpage_pmd_size";

// Set before g_following and not changed after.
std::uintptr_t g_pageSize = 0;
// The end of the heap up to which large pages were asked for; the heap only grows past it
// through the allocator, whose next block shows it.
std::atomic<std::uintptr_t> g_advisedEnd{0};
std::mutex g_growth;

std::uintptr_t AlignUp(std::uintptr_t at, std::uintptr_t to) { return (at + to - 1) / to * to; }
std::uintptr_t AlignDown(std::uintptr_t at, std::uintptr_t to) { return at / to * to; }

void Advise(std::uintptr_t begin, std::uintptr_t end) noexcept {
    // Only advice: where the system refuses, the memory stays in small pages and works the same.
    if (begin < end) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

std::uintptr_t HeapEnd() noexcept { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

}  // namespace

void FollowBlock(std::uintptr_t begin, std::size_t size) noexcept {
    const std::uintptr_t end = begin + size;
    // A block of its own mapping (the allocator maps large ones apart from the heap) gets the
    // large pages that fit inside it.
    if (size >= 2 * g_pageSize) Advise(AlignUp(begin, g_pageSize), AlignDown(end, g_pageSize));
    if (end <= g_advisedEnd.load(std::memory_order_acquire)) return;
    // A block beyond the heap (a mapping of its own) leaves the heap as it was.
    const std::uintptr_t heapEnd = HeapEnd();
    if (heapEnd <= g_advisedEnd.load(std::memory_order_acquire)) return;
    const std::lock_guard<std::mutex> lock(g_growth);
    const std::uintptr_t advised = g_advisedEnd.load(std::memory_order_relaxed);
    if (heapEnd <= advised) return;
    Advise(AlignUp(advised, static_cast<std::uintptr_t>(::getpagesize())), heapEnd);
    g_advisedEnd.store(heapEnd, std::memory_order_release);
}

}  // namespace LargePages

bool UseLargePages() noexcept {
    std::string mode;
    std::ifstream modeFile(LargePages::kModeFile);
    if (!std::getline(modeFile, mode) || mode.find("[never]") != std::string::npos) return false;
    if (mode.find("[always]") != std::string::npos) return true;
    if (mode.find("[madvise]") == std::string::npos) return false;
    std::ifstream sizeFile(LargePages::kSizeFile);
    unsigned long long pageSize = 0;
    if (!(sizeFile >> pageSize) || pageSize == 0 || (pageSize & (pageSize - 1)) != 0) return false;
    if (LargePages::g_following.load()) return true;

    LargePages::g_pageSize = static_cast<std::uintptr_t>(pageSize);
    // The heap grows a few large pages at a time, so the large page a block lands in lies
    // wholly inside the heap when it is first touched (else it is made of small pages); large
    // blocks get mappings of their own, as the allocator would choose for them by itself.
    ::mallopt(M_TOP_PAD, static_cast<int>(4 * pageSize));
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(16 * pageSize));
    LargePages::g_advisedEnd.store(LargePages::HeapEnd());
    LargePages::g_following.store(true);
    return true;
}

}  // namespace Zavrel::Memory
