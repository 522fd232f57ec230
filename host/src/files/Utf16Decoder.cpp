#include "Utf16Decoder.hpp"

namespace Zavrel::Files {
namespace {

constexpr bool IsHigh(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLow(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

char* Utf16Decoder::Put(char32_t c, char* out) noexcept {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

char* Utf16Decoder::Replace(char* out) noexcept {
    if (m_replacements++ == 0) m_first_replacement = out;
    return Put(0xFFFD, out);
}

char* Utf16Decoder::Unit(char16_t unit, char* out) noexcept {
    if (m_high != 0) {
        if (IsLow(unit)) {
            const char32_t c = 0x10000 + ((char32_t(m_high) - 0xD800) << 10) + (unit - 0xDC00);
            m_high = 0;
            return Put(c, out);
        }
        m_high = 0;
        out = Replace(out);
    }
    if (IsHigh(unit)) {
        m_high = unit;
        return out;
    }
    if (IsLow(unit)) return Replace(out);
    return Put(unit, out);
}

std::size_t Utf16Decoder::Decode(const unsigned char* data, std::size_t size,
                                 char* out) noexcept {
    char* const start = out;
    const unsigned char* end = data + size;
    if (m_has_byte && data != end) {
        const unsigned char pair[2] = {m_byte, *data++};
        m_has_byte = false;
        out = Unit(m_big_endian ? char16_t(pair[0] << 8 | pair[1])
                                : char16_t(pair[1] << 8 | pair[0]),
                   out);
    }
    const int hi = m_big_endian ? 0 : 1;
    const int lo = 1 - hi;
    for (; end - data >= 2; data += 2) {
        const char16_t unit = char16_t(data[hi] << 8 | data[lo]);
        if (unit < 0x80 && m_high == 0) {
            *out++ = static_cast<char>(unit);  // the common case of ASCII text
        } else {
            out = Unit(unit, out);
        }
    }
    if (data != end) {
        m_byte = *data;
        m_has_byte = true;
    }
    return static_cast<std::size_t>(out - start);
}

std::size_t Utf16Decoder::Finish(char* out) noexcept {
    char* const start = out;
    if (m_high != 0) {
        m_high = 0;
        out = Replace(out);
    }
    if (m_has_byte) {
        m_has_byte = false;
        out = Replace(out);
    }
    return static_cast<std::size_t>(out - start);
}

}  // namespace Zavrel::Files
