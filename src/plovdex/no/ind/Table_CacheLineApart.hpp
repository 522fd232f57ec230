#pragma once

#include <cstddef>
#include <vector>
#include <zavrel/memory/SMAlloc.hpp>

namespace Zavrel::Table {

/// A value kept a cache line away from its neighbours in an array, for the state of parts of a
/// column that the host's threads update row after row: packed side by side, the parts would
/// share cache lines, and every write of one thread would stall the others. The padding on both
/// sides keeps any two values' bytes off a common line whatever the array's alignment.
template <class T>
struct CacheLineApart {
    static constexpr std::size_t kLine = 64;
    char before[kLine];
    T value{};
    char after[kLine];
};

/// One such value per part of a column, in the host's memory.
template <class T>
using PartsApart = std::vector<CacheLineApart<T>, Memory::SMAlloc<CacheLineApart<T>>>;

}  // namespace Zavrel::Table
