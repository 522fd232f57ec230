#pragma once

#include <string>

namespace Zavrel::Runner {

/// A duration for people, with about three significant digits: "420 µs", "4.20 ms", "12.3 ms", "850
/// ms", "1.25 s", "95.0 s".
std::string FormatSeconds(double seconds);

}  // namespace Zavrel::Runner
