#pragma once

#include <functional>
#include <map>
#include <utility>

#include <zavrel/memory/SMAlloc.hpp>

namespace Zavrel {

/// The host's ordered multimap. Entries with equal keys always stay in insertion order.
///
/// Callers use only: insert(value), emplace(key, value), begin/end, size, empty, clear, find,
/// count, lower_bound, upper_bound and equal_range, and never keep an iterator across an
/// insertion; that subset leaves the host free to choose the representation.
template <class Key, class T, class Compare = std::less<Key>,
          class Allocator = Memory::SMAlloc<std::pair<const Key, T>>>
using multimap = std::multimap<Key, T, Compare, Allocator>;

}  // namespace Zavrel
