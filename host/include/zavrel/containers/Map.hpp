#pragma once

#include <functional>
#include <map>
#include <utility>

#include <zavrel/memory/SMAlloc.hpp>

namespace Zavrel {

/// The host's ordered map: unique keys, ordered by Compare.
template <class Key, class T, class Compare = std::less<Key>,
          class Allocator = Memory::SMAlloc<std::pair<const Key, T>>>
using map = std::map<Key, T, Compare, Allocator>;

}  // namespace Zavrel
