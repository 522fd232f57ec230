#pragma once

#include <string>
#include <vector>

namespace Zavrel::Runner {

/// The candidate closest to `wrong` by edit distance, ignoring letter case, when it is close
/// enough to be a likely misspelling; else "".
std::string ClosestName(const std::string& wrong, const std::vector<std::string>& candidates);

/// " (did you mean 'X'?)" for a likely misspelling, else "".
std::string DidYouMean(const std::string& wrong, const std::vector<std::string>& candidates);
/// " (did you mean 'meant'?)", for a name known to be the one meant.
std::string DidYouMean(const std::string& meant);

/// The names joined by ", ", or "none".
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace Zavrel::Runner
