#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>

#include <zavrel/memory/CppMemory.hpp>

namespace Zavrel::Memory {

/// Standard allocator over the host's memory manager. Stateless: all instances compare equal.
template <class T>
struct SMAlloc {
    using value_type = T;
    using is_always_equal = std::true_type;

    SMAlloc() noexcept = default;
    template <class U>
    constexpr SMAlloc(const SMAlloc<U>&) noexcept {}

    [[nodiscard]] T* allocate(std::size_t n) {
        // The memory manager gives the system allocator's alignment and no more. Checked here,
        // not in the class, so that containers of a type still being defined keep compiling.
        static_assert(alignof(T) <= alignof(std::max_align_t), "SMAlloc cannot over-align");
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(CppMemory::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { CppMemory::free(p); }

    template <class U>
    friend constexpr bool operator==(const SMAlloc&, const SMAlloc<U>&) noexcept {
        return true;
    }
};

}  // namespace Zavrel::Memory
