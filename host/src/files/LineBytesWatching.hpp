#pragma once

#include <zavrel/files/LineBytesWatch.hpp>

namespace Zavrel::Files {

/// The watch of a reading of the open file `fd`, or null when no watcher is set or it declines.
LineBytesWatch* WatchOf(int fd) noexcept;

}  // namespace Zavrel::Files
