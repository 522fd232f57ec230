#pragma once

#include <zavrel/files/ReadFacts.hpp>

namespace Zavrel::Files {

/// The watch of a reading of the open file `fd`, with `wish` filled in, or null when no
/// watcher is set or it declines.
ReadFactsWatch* WatchOf(int fd, ReadFactsWish& wish) noexcept;

}  // namespace Zavrel::Files
