/*
 * Decodes UTF-16 blocks into UTF-8, carrying an odd byte and a lone high surrogate over to the
 * next block. Decode joins bytes into code units and passes all but plain ASCII to Unit, which
 * pairs surrogates; Replace writes and records each U+FFFD. Finish must follow the last block, or
 * what is pending is lost.
 */
#include "Utf16Decoder.hpp"

#include <zavrel/text/Utf8.hpp>

namespace Zavrel::Files {

char* Utf16Decoder::Replace(char* out) noexcept {
    if (m_replacements++ == 0) m_first_replacement = out;
    if (m_marks != nullptr) {
        try {
            // An exception leaving this noexcept function would end the process.
            m_marks->push_back(out);
        } catch (...) {
            m_marks_lost = true;  // out of memory: the decoding goes on, its marks do not
        }
    }
    return Text::EncodeUtf8(Text::kReplacement, out);
}

char* Utf16Decoder::Unit(char16_t unit, char* out) noexcept {
    if (m_high != 0) {
        if (Text::IsLowSurrogate(unit)) {
            const char32_t c = Text::CombineSurrogates(m_high, unit);
            m_high = 0;
            return Text::EncodeUtf8(c, out);
        }
        // The held surrogate got no partner, so it is replaced first and the new unit then judged
        // by itself: D800 0041 gives U+FFFD and "A".
        m_high = 0;
        out = Replace(out);
    }
    if (Text::IsHighSurrogate(unit)) {
        m_high = unit;
        return out;
    }
    if (Text::IsLowSurrogate(unit)) return Replace(out);
    return Text::EncodeUtf8(unit, out);
}

std::size_t Utf16Decoder::Decode(const unsigned char* data, std::size_t size, char* out) noexcept {
    char* const start = out;
    const unsigned char* end = data + size;
    if (m_has_byte && data != end) {
        const unsigned char pair[2] = {m_byte, *data++};
        m_has_byte = false;
        out =
            Unit(m_big_endian ? char16_t(pair[0] << 8 | pair[1]) : char16_t(pair[1] << 8 | pair[0]),
                 out);
    }
    const int hi = m_big_endian ? 0 : 1;
    const int lo = 1 - hi;
    for (; end - data >= 2; data += 2) {
        const char16_t unit = char16_t(data[hi] << 8 | data[lo]);
        // While a high surrogate is pending even ASCII must go through Unit, which writes the
        // replacement before it.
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
    // The surrogate came before the odd byte, so its replacement goes first; with both pending,
    // two are written.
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
