#pragma once

#include <cstddef>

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

}  // namespace Zavrel::Table
