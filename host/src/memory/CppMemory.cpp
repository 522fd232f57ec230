#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <zavrel/memory/CppMemory.hpp>

namespace Zavrel::Memory {

// Served by the system allocator. bench/host/MemoryBench.cpp sets it against the best case of
// a pool of our own (one block size, a free list): the pool wins in isolation, much of the gap
// being the system allocator handing a freed batch back to the system. Blocks here come in every
// size and go at unrelated times, so a pool is worth its memory only if whole-graph benchmarks
// show allocation as a cost.
//
// No large pages are asked for under these blocks. Where the system hands out fresh memory
// slowly (a virtual machine whose host takes back long runs of memory its guest left free), a
// large page is the slowest memory of all, as it needs such a run, while small pages come mostly
// from memory freed moments before: after another program's run, a graph reading 10M rows spent
// two to three times as much system time with large pages as with small ones, and alone it ran
// as fast with either.
void* CppMemory::allocate(std::size_t size) {
    // malloc(0) may return null, which must not read as a failure.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* CppMemory::allocate(std::size_t size, int /*pool*/) { return allocate(size); }

void* CppMemory::reallocate(void* p, std::size_t size) {
    void* q = std::realloc(p, size == 0 ? 1 : size);
    if (q == nullptr) throw std::bad_alloc();
    return q;
}

void CppMemory::free(void* p) noexcept { std::free(p); }

void CppMemory::free(void* p, int /*pool*/) noexcept { std::free(p); }

void CppMemory::GiveBackPages(void* p, std::size_t from) noexcept {
    constexpr std::size_t kSmallest = std::size_t{1} << 20;
    const std::size_t size = p != nullptr ? malloc_usable_size(p) : 0;
    if (size < kSmallest || from >= size) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t begin = (at + from + page - 1) / page * page;
    const std::uintptr_t end = (at + size) / page * page;
    // Advice the system does not take changes nothing but the memory held until the free.
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace Zavrel::Memory

void SM_free(void* p) noexcept { Zavrel::Memory::CppMemory::free(p); }

void* SM_alloc(std::size_t size) { return Zavrel::Memory::CppMemory::allocate(size); }

char* SM_string_copy(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Zavrel::Memory::CppMemory::allocate(n));
    std::memcpy(copy, text, n);
    return copy;
}
