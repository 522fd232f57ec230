#pragma once

#include <cstddef>
#include <zavrel/HostApi.hpp>

namespace Zavrel::Memory {

/// The host's memory manager. Every object handed to the host, and every container of the
/// plug-in, allocates through it. Allocation failure throws std::bad_alloc.
class ZAVREL_HOST_API CppMemory {
public:
    static void* allocate(std::size_t size);
    /// The int is a pool hint; this host serves every pool from the system allocator.
    static void* allocate(std::size_t size, int pool);
    /// A block of `size` bytes holding the first bytes of `p` (a block of `allocate`, or null
    /// for a new one), which it replaces; `p` stays as it was when this throws std::bad_alloc.
    static void* reallocate(void* p, std::size_t size);
    static void free(void* p) noexcept;
    static void free(void* p, int pool) noexcept;
    /// Gives the pages of the block `p` (of allocate) from its byte `from` on back to the
    /// system while the block stays allocated; what they held reads as zeros from then on. For
    /// many large blocks about to be freed: the system takes pages back on several threads at
    /// once, but unmaps a process's blocks one after another (and each unmapping waits for the
    /// giving back under way), so a caller gives their pages back in a parallel loop, then
    /// frees the emptied blocks, which is quick. Blocks below a megabyte are left as they are.
    static void GiveBackPages(void* p, std::size_t from = 0) noexcept;
};

}  // namespace Zavrel::Memory

/// Releases a text (or any block) that the host allocated for the caller; null is allowed.
ZAVREL_HOST_API void SM_free(void* p) noexcept;
/// Allocates a block that the caller releases with SM_free.
ZAVREL_HOST_API void* SM_alloc(std::size_t size);
/// A copy of a NUL-terminated text, to be released with SM_free.
ZAVREL_HOST_API char* SM_string_copy(const char* text);
