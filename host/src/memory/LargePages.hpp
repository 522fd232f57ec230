#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Zavrel::Memory::LargePages {

/// Set once large pages are asked for (UseLargePages).
extern std::atomic<bool> g_following;

/// Asks for large pages under a block the allocator has just handed out, and under the heap
/// where the block made it grow.
void FollowBlock(std::uintptr_t block, std::size_t size) noexcept;

/// Called by the allocator after each allocation; costs one load while large pages are off.
inline void AfterAllocate(const void* block, std::size_t size) noexcept {
    if (g_following.load(std::memory_order_relaxed)) {
        // By address: the block's bytes are not read, and are not yet written.
        FollowBlock(reinterpret_cast<std::uintptr_t>(block), size);
    }
}

}  // namespace Zavrel::Memory::LargePages
