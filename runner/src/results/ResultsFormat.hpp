#pragma once

namespace Zavrel::Runner {

/// What a results file (--save, --load) says it is, and the version of its layout. Version 2
/// adds optional fields to version 1 (such as "reuse", the keys of results to take again), so
/// a file of version 1 still reads as it did.
inline constexpr const char* kResultsFormat = "plovdex-results";
inline constexpr int kResultsVersion = 2;
inline constexpr int kOldestResultsVersion = 1;

}  // namespace Zavrel::Runner
