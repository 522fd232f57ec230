#pragma once

// The memory of a large document: while it is read, every block libxml2 asks for on the reading
// thread comes from the large blocks of an arena, and the document goes with the arena in one
// step instead of node by node. A document of 50 MB is millions of small blocks; freeing them
// one by one took as long as a fifth of reading them.

#include <cstddef>
#include <vector>
#include <zavrel/system/Background.hpp>

namespace Zavrel::Xml {

/// Large blocks of address space, each handed out piece by piece and never piece by piece
/// taken back. Held by the document made of its blocks, and released with it.
class XmlArena {
public:
    /// Whether reading `input_bytes` is worth an arena: a small document frees quickly node by
    /// node, and would take at least a page of its own.
    static bool IsWorthIt(std::size_t input_bytes) noexcept;
    /// A new arena, or null when there is no address space for one.
    static XmlArena* New() noexcept;
    /// Whether `block` lies in some arena's memory, live or released.
    static bool Holds(const void* block) noexcept;

    XmlArena(const XmlArena&) = delete;
    XmlArena& operator=(const XmlArena&) = delete;

    /// Gives all of its memory back; the arena is gone.
    void Release() noexcept;

    /// A block of `size` bytes, aligned for pointers and doubles; null when it is too large for
    /// the arena or no more memory can be had, and the caller then takes it elsewhere.
    void* Allocate(std::size_t size) noexcept;
    /// Resizes `block` where it stands when it is the last this arena handed out and the new
    /// size fits in its slab: a text that grows as the parser appends to it then leaves no
    /// copies behind. Null when it cannot, and the block is as it was.
    void* ResizeLast(void* block, std::size_t size) noexcept;
    /// How many bytes from `block` (in some arena) on may be read: to the end of its slab.
    static std::size_t ReadableFrom(const void* block) noexcept;

    /// Records that a block the document may hold was taken elsewhere (too large, or no memory
    /// was left): the document must then be freed node by node.
    void MarkSpilled() noexcept { m_spilled = true; }
    /// Whether every block handed out while reading came from the arena.
    bool IsSelfContained() const noexcept { return !m_spilled; }

private:
    XmlArena() = default;
    ~XmlArena();

    /// The slab to fill next: the one made ready beside the reader, or a new one.
    char* NextSlab() noexcept;
    /// Has a slab made ready on the background lane into `slot`, its pages touched there, so
    /// that the reading thread does not stop for fresh pages.
    void PrepareAhead(System::Task<char*>& slot) noexcept;

    /// Slabs made ready ahead of the reader, taken in turn from m_nextAhead on: more than one,
    /// so that the reader does not wait for one made ready just before it is needed.
    static constexpr std::size_t kSlabsAhead = 2;

    std::vector<char*> m_slabs;
    System::Task<char*> m_ahead[kSlabsAhead];
    std::size_t m_nextAhead = 0;
    char* m_last = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    bool m_spilled = false;
};

/// While it lives, libxml2's allocations on this thread are served by `arena` (null: by the
/// host's memory manager, as outside every scope).
class ArenaScope {
public:
    explicit ArenaScope(XmlArena* arena) noexcept;
    ~ArenaScope();
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;

    /// The arena of the innermost scope on this thread, or null.
    static XmlArena* Current() noexcept;

private:
    XmlArena* m_previous;
};

}  // namespace Zavrel::Xml
