#pragma once

namespace Zavrel::Runner {

/// What a results file (--save, --load) says it is, and the version of its layout.
inline constexpr const char* kResultsFormat = "plovdex-results";
inline constexpr int kResultsVersion = 1;

}  // namespace Zavrel::Runner
