/*
 * Overwrites unwanted bytes in a copy of the text, so the name keeps the text's length in bytes.
 */
#include <plovdex_test/CaseNames.hpp>

namespace PlovdexTest {

std::string CaseNameOf(std::string_view text) {
    std::string name(text);
    for (char& c : name) {
        const bool alphanumeric =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) c = '_';
    }
    return name;
}

}  // namespace PlovdexTest
