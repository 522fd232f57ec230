#pragma once

namespace Zavrel::Runner {

/// What a results file (--save, --load) says it is, and the version of its layout.
inline constexpr const char* kResultsFormat = "plovdex-results";
inline constexpr int kResultsVersion = 2;
/// The oldest layout still read: version 2 only adds optional fields to version 1.
inline constexpr int kOldestResultsVersion = 1;

}  // namespace Zavrel::Runner
