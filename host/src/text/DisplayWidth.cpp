#include <unicode/uchar.h>

#include <zavrel/text/DisplayWidth.hpp>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel::Text {
namespace {

std::size_t CodePointWidth(UChar32 c) noexcept {
    // The soft hyphen is a format character that terminals show as a hyphen.
    if (c == 0x00AD) return 1;
    switch (u_charType(c)) {
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK:
        case U_FORMAT_CHAR:
        case U_CONTROL_CHAR:
            return 0;
        default:
            break;
    }
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return 0;
    // A Hangul vowel or final consonant joins the leading consonant before it into one syllable.
    const int hangul = u_getIntPropertyValue(c, UCHAR_HANGUL_SYLLABLE_TYPE);
    if (hangul == U_HST_VOWEL_JAMO || hangul == U_HST_TRAILING_JAMO) return 0;
    const int east_asian = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return east_asian == U_EA_WIDE || east_asian == U_EA_FULLWIDTH ? 2 : 1;
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t width = 0;
    std::size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            // Printable ASCII takes a column, its control characters none.
            width += s[i] >= 0x20 && s[i] < 0x7F ? 1 : 0;
            ++i;
            continue;
        }
        const std::int32_t c = NextCodePoint(s, n, i);
        width += c < 0 ? 1 : CodePointWidth(c);
    }
    return width;
}

}  // namespace Zavrel::Text
