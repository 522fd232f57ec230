#pragma once

// The host's one UTF-8 encoder and decoder, its one ASCII check and its UTF-16 surrogate rules,
// shared by the text type, the file services and the programs built on the host. Header-only:
// these run per byte or per character, where a call into the library would cost more than
// the work.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Zavrel::Text {

inline constexpr char32_t kReplacement = 0xFFFD;

/// True when every byte is below 0x80. Reads eight bytes at a time.
inline bool AllAscii(const char* s, std::size_t n) noexcept {
    std::uint64_t acc = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        acc |= word;
    }
    for (; i < n; ++i) acc |= static_cast<unsigned char>(s[i]);
    return (acc & 0x8080808080808080ULL) == 0;
}

inline bool AllAscii(std::string_view bytes) noexcept {
    return AllAscii(bytes.data(), bytes.size());
}

constexpr bool IsHighSurrogate(char32_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

/// The code point of a surrogate pair.
constexpr char32_t CombineSurrogates(char32_t high, char32_t low) noexcept {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

/// The two UTF-16 code units of a code point above U+FFFF.
constexpr char16_t HighSurrogate(char32_t cp) noexcept {
    return static_cast<char16_t>(0xD7C0 + (cp >> 10));
}
constexpr char16_t LowSurrogate(char32_t cp) noexcept {
    return static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
}

inline bool IsAsciiWhiteSpace(unsigned char c) noexcept {
    // The ASCII members of Unicode White_Space: TAB, LF, VT, FF, CR and SPACE.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline unsigned char AsciiLower(unsigned char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

/// Decodes the code point at s[i] and advances i. An ill-formed sequence gives -1 and advances
/// over its maximal subpart (at least one byte), the rule that makes one U+FFFD per subpart.
inline std::int32_t NextCodePoint(const unsigned char* s, std::size_t n, std::size_t& i) noexcept {
    const unsigned lead = s[i++];
    if (lead < 0x80) return static_cast<std::int32_t>(lead);
    if (lead < 0xC2 || lead > 0xF4) return -1;
    int trail;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    std::int32_t cp;
    if (lead < 0xE0) {
        trail = 1;
        cp = static_cast<std::int32_t>(lead & 0x1F);
    } else if (lead < 0xF0) {
        trail = 2;
        cp = static_cast<std::int32_t>(lead & 0x0F);
        if (lead == 0xE0)
            lo = 0xA0;  // no overlong forms
        else if (lead == 0xED)
            hi = 0x9F;  // no surrogates
    } else {
        trail = 3;
        cp = static_cast<std::int32_t>(lead & 0x07);
        if (lead == 0xF0)
            lo = 0x90;  // no overlong forms
        else if (lead == 0xF4)
            hi = 0x8F;  // nothing above U+10FFFF
    }
    for (int k = 0; k < trail; ++k) {
        if (i >= n) return -1;
        const unsigned t = s[i];
        if (t < lo || t > hi) return -1;
        cp = (cp << 6) | static_cast<std::int32_t>(t & 0x3F);
        ++i;
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

/// The offset of the first byte that is not part of well-formed UTF-8, or npos.
inline std::size_t FirstInvalidUtf8(std::string_view bytes) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t start = i;
        if (s[i] < 0x80) {
            ++i;
        } else if (NextCodePoint(s, n, i) < 0) {
            return start;
        }
    }
    return std::string_view::npos;
}

/// True when the bytes are well-formed UTF-8.
inline bool IsValidUtf8(std::string_view bytes) noexcept {
    return FirstInvalidUtf8(bytes) == std::string_view::npos;
}

/// True for the bytes 0x80 to 0xBF, which continue a character and never begin one.
constexpr bool IsContinuationByte(unsigned char c) noexcept { return (c & 0xC0) == 0x80; }

/// The number of characters of `bytes`, counting each byte that does not continue a character
/// (so a stray lead byte counts as one).
inline std::size_t CharacterCount(std::string_view bytes) noexcept {
    std::size_t count = 0;
    for (const char c : bytes) count += IsContinuationByte(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}

/// The length in bytes of the first `characters` characters of `bytes` (all of it when it has
/// no more), counted as CharacterCount counts them.
inline std::size_t CharactersLength(std::string_view bytes, std::size_t characters) noexcept {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (IsContinuationByte(static_cast<unsigned char>(bytes[i]))) continue;
        if (seen++ == characters) return i;
    }
    return bytes.size();
}

/// The longest start of `bytes` that is at most `limit` bytes long and does not end inside a
/// character.
inline std::string_view CutToBytes(std::string_view bytes, std::size_t limit) noexcept {
    if (bytes.size() <= limit) return bytes;
    std::size_t end = limit;
    while (end > 0 && IsContinuationByte(static_cast<unsigned char>(bytes[end]))) --end;
    return bytes.substr(0, end);
}

/// Number of UTF-8 bytes that encode `cp` (a scalar value).
inline std::size_t Utf8Length(char32_t cp) noexcept {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

/// Writes `cp` as UTF-8 at `out` and returns the byte after it.
inline char* EncodeUtf8(char32_t cp, char* out) noexcept {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

/// Appends `cp` as UTF-8. A lone surrogate becomes the three bytes of its value, which are not
/// well-formed UTF-8: callers that hand text on replace it first.
inline void AppendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(EncodeUtf8(cp, bytes) - bytes));
}

/// Number of UTF-8 bytes of `bytes` read as ISO-8859-1 (each byte the code point of its value).
inline std::size_t Latin1AsUtf8Length(std::string_view bytes) noexcept {
    std::size_t length = 0;
    for (const char c : bytes) length += static_cast<unsigned char>(c) < 0x80 ? 1 : 2;
    return length;
}

/// Writes `bytes` read as ISO-8859-1 as UTF-8 at `out` (room for Latin1AsUtf8Length) and
/// returns the byte after it.
inline char* EncodeLatin1AsUtf8(std::string_view bytes, char* out) noexcept {
    for (const char c : bytes) out = EncodeUtf8(static_cast<unsigned char>(c), out);
    return out;
}

/// Reads the scalar value at units[i] and advances i; an unpaired surrogate gives U+FFFD.
inline char32_t NextScalar(const char16_t* units, std::size_t count, std::size_t& i) noexcept {
    const char16_t u = units[i++];
    if (!IsHighSurrogate(u) && !IsLowSurrogate(u)) return u;
    if (IsHighSurrogate(u) && i < count && IsLowSurrogate(units[i])) {
        return CombineSurrogates(u, units[i++]);
    }
    return kReplacement;
}

/// Appends the UTF-16 form of UTF-8 text; each ill-formed subpart becomes U+FFFD.
inline void AppendUtf16(std::u16string& out, std::string_view utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            out.push_back(static_cast<char16_t>(s[i++]));
            continue;
        }
        const std::int32_t cp = NextCodePoint(s, n, i);
        if (cp < 0) {
            out.push_back(static_cast<char16_t>(kReplacement));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            out.push_back(HighSurrogate(static_cast<char32_t>(cp)));
            out.push_back(LowSurrogate(static_cast<char32_t>(cp)));
        }
    }
}

}  // namespace Zavrel::Text
