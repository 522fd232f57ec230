/*
 * Makes text printable by replacing control characters and ill-formed UTF-8 with backslash
 * escapes. One scanner finds the next span to escape; the escaper copies the clean stretch before
 * it, spells out the span byte by byte and scans on, while the yes-or-no check stops at the first
 * hit.
 */
#include <zavrel/text/ControlEscaping.hpp>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel::Text {
namespace {

bool IsControl(std::int32_t cp) noexcept { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// The offset of the first byte to escape at or after `i`, or the text's size; `length` is how
// many bytes it spans (a C1 character two, an ill-formed subpart all its bytes).
std::size_t NextToEscape(std::string_view text, std::size_t i, bool backslash,
                         std::size_t& length) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F || (backslash && c == '\\')) {
                length = 1;
                return i;
            }
            ++i;
            continue;
        }
        std::size_t next = i;
        // Decoding moves `next` past the whole character or ill-formed part, so U+0085 (bytes C2
        // 85) gives length 2 and comes out as \xC2\x85.
        const std::int32_t cp = NextCodePoint(s, n, next);
        if (cp < 0 || IsControl(cp)) {
            length = next - i;
            return i;
        }
        i = next;
    }
    length = 0;
    return n;
}

void AppendByte(std::string& out, unsigned char c) {
    switch (c) {
        case '\t':
            out.append("\\t");
            return;
        case '\n':
            out.append("\\n");
            return;
        case '\r':
            out.append("\\r");
            return;
        case 0x1B:
            out.append("\\e");
            return;
        case '\\':
            out.append("\\\\");
            return;
        default:
            break;
    }
    // One hex digit per half byte, high half first: 0x07 becomes \x07.
    constexpr char kHex[] = "0123456789ABCDEF";
    out.append("\\x");
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
}

}  // namespace

std::string EscapeControls(std::string_view text, EscapeStyle style) {
    // With backslashes escaped too, a backslash in the result can only begin an escape; in other
    // styles a newline and a literal backslash followed by n look the same.
    const bool backslash = style == EscapeStyle::Field;
    std::size_t length = 0;
    std::size_t at = NextToEscape(text, 0, backslash, length);
    if (at == text.size()) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t done = 0;
    while (at < text.size()) {
        out.append(text.substr(done, at - done));
        for (std::size_t k = at; k < at + length; ++k) {
            AppendByte(out, static_cast<unsigned char>(text[k]));
        }
        done = at + length;
        at = NextToEscape(text, done, backslash, length);
    }
    out.append(text.substr(done));
    return out;
}

bool HasControls(std::string_view text) noexcept {
    std::size_t length = 0;
    // Ill-formed UTF-8 counts as a control here, a backslash does not.
    return NextToEscape(text, 0, false, length) != text.size();
}

}  // namespace Zavrel::Text
