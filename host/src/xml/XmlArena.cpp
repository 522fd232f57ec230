#include "XmlArena.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <span>
#include <zavrel/system/Parallel.hpp>

#if defined(__SANITIZE_ADDRESS__)
#define PLOVDEX_XML_ARENA_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLOVDEX_XML_ARENA_POISONS 1
#endif
#endif
#if defined(PLOVDEX_XML_ARENA_POISONS)
#include <sanitizer/asan_interface.h>
#endif

namespace Zavrel::Xml {
namespace {

// An arena grows by slabs of the size of a large page, so that each can be one.
constexpr std::size_t kSlab = std::size_t{2} << 20;
// Address space for 64 GiB of arenas at once; beyond it documents are read as small ones are.
constexpr std::size_t kSlabs = 32768;
// Larger blocks (a long text, a big table of the parser's) come from the host's memory.
constexpr std::size_t kLargest = std::size_t{256} << 10;
// Released slabs kept in memory for the next arena, which then touches no fresh pages.
constexpr std::size_t kKeptBacked = 8;
// What libxml2's blocks hold: pointers, integers, doubles.
constexpr std::size_t kAlignment = std::max(alignof(void*), alignof(double));
// Slabs whose pages one thread gives back in a row: enough that handing them out costs little.
constexpr std::size_t kSlabsEmptiedTogether = 8;
// Below this, a document is read into the host's memory.
constexpr std::size_t kWorthwhileInput = std::size_t{64} << 10;

// Backs every page of a slab: a fresh page costs its first touch, wherever it is touched.
void Touch(char* slab) noexcept {
#if defined(MADV_POPULATE_WRITE)
    if (::madvise(slab, kSlab, MADV_POPULATE_WRITE) == 0) return;
#endif
    constexpr std::size_t kPage = 4096;
    for (std::size_t at = 0; at < kSlab; at += kPage) {
        reinterpret_cast<volatile char*>(slab)[at] = 0;
    }
}

void MarkUsable(char* slab) noexcept {
#if defined(PLOVDEX_XML_ARENA_POISONS)
    ASAN_UNPOISON_MEMORY_REGION(slab, kSlab);
#else
    (void)slab;
#endif
}

// A released slab may still be pointed at (a freed text of a parse); nothing may read it.
void MarkUnusable(char* slab) noexcept {
#if defined(PLOVDEX_XML_ARENA_POISONS)
    ASAN_POISON_MEMORY_REGION(slab, kSlab);
#else
    (void)slab;
#endif
}

/// One reservation of address space for every arena, cut into slabs. Reserved when the first
/// arena is made and never given back; its pages are backed only while a slab is in use (and
/// for the few kept for reuse).
class SlabSpace {
public:
    static SlabSpace* Get() noexcept {
        static SlabSpace* space = Reserve();
        return space;
    }
    /// The start of the reservation, or null before it is made (or when it could not be).
    static const char* Base() noexcept { return s_base.load(std::memory_order_acquire); }

    char* Acquire() noexcept {
        char* slab = nullptr;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_backedCount > 0) {
                slab = m_backed[--m_backedCount];
            } else if (m_emptiedCount > 0) {
                slab = m_emptied[--m_emptiedCount];
            } else if (m_used < kSlabs) {
                slab = m_base + m_used * kSlab;
                if (::mprotect(slab, kSlab, PROT_READ | PROT_WRITE) != 0) return nullptr;
                ++m_used;
            }
        }
        if (slab != nullptr) MarkUsable(slab);
        return slab;
    }

    /// Takes back the slabs of an arena. Those beyond the few kept backed have their pages
    /// given back to the system on the host's threads, a large document's hundreds of slabs
    /// at once; none is handed out again before its pages are gone.
    void Give(std::span<char* const> slabs) noexcept {
        for (char* slab : slabs) MarkUnusable(slab);
        std::size_t kept = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            while (kept < slabs.size() && m_backedCount < kKeptBacked) {
                m_backed[m_backedCount++] = slabs[kept++];
            }
        }
        char* const* const emptied = slabs.data() + kept;
        const std::size_t count = slabs.size() - kept;
        const auto empty = [emptied](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) ::madvise(emptied[i], kSlab, MADV_DONTNEED);
        };
        try {
            System::Parallel::For(count, kSlabsEmptiedTogether, empty);
        } catch (...) {
            // Giving pages back twice is harmless; keeping a slab backed is not wrong either,
            // but it would be memory nobody uses.
            empty(0, count);
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t i = 0; i < count; ++i) m_emptied[m_emptiedCount++] = emptied[i];
    }

private:
    static SlabSpace* Reserve() noexcept {
        // One slab more, to start on a boundary of a large page.
        const std::size_t bytes = (kSlabs + 1) * kSlab;
        void* reserved =
            ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (reserved == MAP_FAILED) return nullptr;
        auto* space = new (std::nothrow) SlabSpace;
        if (space == nullptr || (space->m_emptied = new (std::nothrow) char*[kSlabs]) == nullptr) {
            ::munmap(reserved, bytes);
            delete space;
            return nullptr;
        }
        const auto at = reinterpret_cast<std::uintptr_t>(reserved);
        space->m_base = reinterpret_cast<char*>((at + kSlab - 1) / kSlab * kSlab);
        s_base.store(space->m_base, std::memory_order_release);
        return space;
    }

    static inline std::atomic<const char*> s_base{nullptr};

    char* m_base = nullptr;
    std::mutex m_mutex;
    std::size_t m_used = 0;
    /// Released slabs, taken again in this order: those still backed, then the emptied ones.
    char* m_backed[kKeptBacked] = {};
    std::size_t m_backedCount = 0;
    char** m_emptied = nullptr;
    std::size_t m_emptiedCount = 0;
};

thread_local XmlArena* t_current = nullptr;

}  // namespace

bool XmlArena::IsWorthIt(std::size_t input_bytes) noexcept {
    return input_bytes >= kWorthwhileInput;
}

XmlArena* XmlArena::New() noexcept {
    if (SlabSpace::Get() == nullptr) return nullptr;
    auto* arena = new (std::nothrow) XmlArena;
    if (arena != nullptr) {
        for (System::Task<char*>& slot : arena->m_ahead) arena->PrepareAhead(slot);
    }
    return arena;
}

bool XmlArena::Holds(const void* block) noexcept {
    const char* base = SlabSpace::Base();
    const char* at = static_cast<const char*>(block);
    return base != nullptr && at >= base && at < base + kSlabs * kSlab;
}

std::size_t XmlArena::ReadableFrom(const void* block) noexcept {
    const auto offset =
        static_cast<std::size_t>(static_cast<const char*>(block) - SlabSpace::Base());
    return kSlab - offset % kSlab;
}

void XmlArena::Release() noexcept { delete this; }

namespace {

std::size_t Aligned(std::size_t size) noexcept {
    return size == 0 ? kAlignment : (size + kAlignment - 1) / kAlignment * kAlignment;
}

}  // namespace

void* XmlArena::ResizeLast(void* block, std::size_t size) noexcept {
    if (block == nullptr || block != m_last) return nullptr;
    size = Aligned(size);
    if (size > kLargest || static_cast<std::size_t>(m_end - m_last) < size) return nullptr;
    m_next = m_last + size;
    return block;
}

void* XmlArena::Allocate(std::size_t size) noexcept {
    size = Aligned(size);
    if (size > kLargest) return nullptr;
    if (static_cast<std::size_t>(m_end - m_next) < size) {
        try {
            m_slabs.reserve(m_slabs.size() + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        char* slab = NextSlab();
        if (slab == nullptr) return nullptr;
        m_slabs.push_back(slab);
        m_next = slab;
        m_end = slab + kSlab;
    }
    m_last = m_next;
    m_next += size;
    return m_last;
}

char* XmlArena::NextSlab() noexcept {
    System::Task<char*>& slot = m_ahead[m_nextAhead];
    m_nextAhead = (m_nextAhead + 1) % kSlabsAhead;
    char* slab = nullptr;
    if (slot.valid()) {
        // The work raises nothing: it only acquires and touches.
        slab = slot.get();
        slot = {};
    }
    if (slab == nullptr) slab = SlabSpace::Get()->Acquire();
    if (slab != nullptr) PrepareAhead(slot);
    return slab;
}

void XmlArena::PrepareAhead(System::Task<char*>& slot) noexcept {
    // With no thread beside the reader the slab would be touched as it is filled anyway.
    if (!System::Background::Beside()) return;
    try {
        slot = System::Background::Start([]() noexcept {
            char* slab = SlabSpace::Get()->Acquire();
            if (slab != nullptr) Touch(slab);
            return slab;
        });
    } catch (const std::bad_alloc&) {
        slot = {};
    }
}

XmlArena::~XmlArena() {
    for (System::Task<char*>& slot : m_ahead) {
        if (!slot.valid()) continue;
        if (char* unused = slot.get()) SlabSpace::Get()->Give({&unused, 1});
    }
    SlabSpace::Get()->Give(m_slabs);
}

ArenaScope::ArenaScope(XmlArena* arena) noexcept : m_previous(t_current) { t_current = arena; }

ArenaScope::~ArenaScope() { t_current = m_previous; }

XmlArena* ArenaScope::Current() noexcept { return t_current; }

}  // namespace Zavrel::Xml
