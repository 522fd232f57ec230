/*
 * Picks unit and decimals by size, so that a short time keeps its digits and a long one stays
 * readable.
 */
#include "report/TimeText.hpp"

#include <cstdio>

namespace Zavrel::Runner {

std::string FormatSeconds(double seconds) {
    // Written as a negated comparison so that NaN, too, becomes 0.
    if (!(seconds > 0)) seconds = 0;  // a clock that stepped back, or nothing measured
    const double ms = seconds * 1000;
    char text[32];
    if (ms < 1) {
        std::snprintf(text, sizeof text, "%.0f \u00b5s", ms * 1000);
    } else if (ms < 10) {
        // 0.0042 s is 4.2 ms and gives "4.20 ms"; 0.0123 s falls to the next branch as "12.3 ms".
        std::snprintf(text, sizeof text, "%.2f ms", ms);
    } else if (ms < 100) {
        std::snprintf(text, sizeof text, "%.1f ms", ms);
    } else if (ms < 1000) {
        std::snprintf(text, sizeof text, "%.0f ms", ms);
    } else if (seconds < 10) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    }
    return text;
}

}  // namespace Zavrel::Runner
