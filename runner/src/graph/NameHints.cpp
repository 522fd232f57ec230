/*
 * Builds the name suggestions and name lists for error messages. A wrong name is measured against
 * each candidate by edit distance, and the closest is offered only within a limit that grows with
 * the name's length.
 */
#include "graph/NameHints.hpp"

#include <algorithm>
#include <cctype>

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

// Keeps two rows of the distance table; after the swap `previous` is the finished one. Swapped
// letters cost two edits, so "Fitler" is 2 away from "Filter".
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            current[j] =
                std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

std::string ClosestName(const std::string& wrong, const std::vector<std::string>& candidates) {
    std::string best;
    std::size_t best_distance = 0;
    for (const std::string& candidate : candidates) {
        const std::size_t d = EditDistance(wrong, candidate);
        // Strictly less, so the earlier of two equally close candidates wins.
        if (best.empty() || d < best_distance) {
            best = candidate;
            best_distance = d;
        }
    }
    // A third of the length, at least two edits: catches typos, not unrelated names.
    const std::size_t limit = std::max<std::size_t>(2, wrong.size() / 3);
    // For "Fitler" the limit is max(2, 6 / 3) = 2, so "Filter" is still offered.
    return !best.empty() && best_distance <= limit ? best : std::string();
}

std::string DidYouMean(const std::string& wrong, const std::vector<std::string>& candidates) {
    const std::string best = ClosestName(wrong, candidates);
    // An empty result adds nothing to the message, so callers can insert it unconditionally.
    return best.empty() ? std::string() : DidYouMean(best);
}

std::string DidYouMean(const std::string& meant) {
    return Text("plovdex-run::DidYouMean", " (did you mean %1?)", {Quoted(meant)});
}

std::string JoinNames(const std::vector<std::string>& names) {
    if (names.empty()) return Text("plovdex-run::None", "none");
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace Zavrel::Runner
