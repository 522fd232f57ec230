#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace PlovdexTest {

/// The bytes of a text meant for a terminal that a terminal would act on where they do not
/// belong, as their numbers: C0 controls but the line feed (and the tabs between the fields of
/// a line starting "group<TAB>", which scripts split), DEL, and C1 controls in UTF-8. Empty
/// when there is none. Header-only, so that the fuzzers can use it too.
inline std::string ActingBytes(std::string_view text) {
    std::string found;
    bool group_line = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || text[i - 1] == '\n') group_line = text.substr(i, 6) == "group\t";
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        const bool allowed = c == '\n' || (c == '\t' && group_line);
        if ((c < 0x20 && !allowed) || c == 0x7F || c1) found += std::to_string(c) + " ";
    }
    return found;
}

}  // namespace PlovdexTest
