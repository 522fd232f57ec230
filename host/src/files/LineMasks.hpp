#pragma once

// The mask walk over the lines of a text: 32 bytes at a time, one bit a byte, so that a line's
// end, its separators and the bytes worth a closer look cost no branch each. The reader's
// pieces and the walk for a reading's facts share it.

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Zavrel::Files {

// Which of up to 32 bytes are line feeds, separators, or special: a quote, the other
// separator, or a byte that is not ASCII (lines with those get a closer look). One bit a byte.
struct Masks {
    unsigned line_feed = 0;
    unsigned separator = 0;
    unsigned special = 0;
};

inline Masks ScalarMasks(const char* p, std::size_t n, char separator, char other) {
    Masks m;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned bit = 1u << i;
        const char c = p[i];
        if (c == '\n') m.line_feed |= bit;
        if (c == separator) m.separator |= bit;
        if (c == '"' || c == other || static_cast<unsigned char>(c) >= 0x80) m.special |= bit;
    }
    return m;
}

// A table file's line is some tens of bytes, so most blocks hold one line end or none, and a
// block costs little beside its line.
constexpr std::size_t kBlock = 32;

// The bytes a walk looks for, ready for comparing sixteen at a time.
struct Needles {
    Needles(char separator, char other) : separator(separator), other(other) {
#if defined(__SSE2__)
        v_line_feed = _mm_set1_epi8('\n');
        v_separator = _mm_set1_epi8(separator);
        v_quote = _mm_set1_epi8('"');
        v_other = _mm_set1_epi8(other);
#endif
    }
    char separator;
    char other;
#if defined(__SSE2__)
    __m128i v_line_feed, v_separator, v_quote, v_other;
#endif
};

[[gnu::always_inline]] inline Masks HalfBlockMasks(const char* p, const Needles& n) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i special =
        _mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, n.v_quote), _mm_cmpeq_epi8(v, n.v_other)));
    return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, n.v_line_feed))),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, n.v_separator))),
            static_cast<unsigned>(_mm_movemask_epi8(special))};
#else
    return ScalarMasks(p, 16, n.separator, n.other);
#endif
}

[[gnu::always_inline]] inline Masks BlockMasks(const char* p, const Needles& n) {
    const Masks low = HalfBlockMasks(p, n);
    const Masks high = HalfBlockMasks(p + 16, n);
    return {low.line_feed | high.line_feed << 16, low.separator | high.separator << 16,
            low.special | high.special << 16};
}

#if defined(__x86_64__) || defined(__i386__)
// The same masks from one 32-byte comparison each, where the processor has them.
[[gnu::target("avx2")]] inline Masks WideBlockMasks(const char* p, const Needles& n) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i quote = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('"'));
    const __m256i other = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(n.other));
    const __m256i line_feed = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
    const __m256i separator = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(n.separator));
    const __m256i special = _mm256_or_si256(v, _mm256_or_si256(quote, other));
    return {static_cast<unsigned>(_mm256_movemask_epi8(line_feed)),
            static_cast<unsigned>(_mm256_movemask_epi8(separator)),
            static_cast<unsigned>(_mm256_movemask_epi8(special))};
}
#endif

// Which of 32 bytes are line feeds, and which are not ASCII: all a walk for the lines' starts
// and their encoding needs.
struct EndMasks {
    unsigned line_feed = 0;
    unsigned high = 0;
};

inline EndMasks ScalarEndMasks(const char* p, std::size_t n) {
    EndMasks m;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == '\n') m.line_feed |= 1u << i;
        if (static_cast<unsigned char>(p[i]) >= 0x80) m.high |= 1u << i;
    }
    return m;
}

[[gnu::always_inline]] inline EndMasks BlockEndMasks(const char* p) {
#if defined(__SSE2__)
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const auto feeds = [&](__m128i v) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, line_feed)));
    };
    return {feeds(low) | feeds(high) << 16, static_cast<unsigned>(_mm_movemask_epi8(low)) |
                                                static_cast<unsigned>(_mm_movemask_epi8(high))
                                                    << 16};
#else
    return ScalarEndMasks(p, kBlock);
#endif
}

// One line, as the walk found it.
struct Line {
    const char* begin;
    const char* end;  // before its line end
    std::size_t separators;
    bool special;  // holds a quote, the other separator or a byte that is not ASCII
    bool line_feed;
    bool carriage_return;  // before the line feed
    const char* field;     // where the field walked for starts, when the line has it; else null
};

constexpr std::size_t kNoField = static_cast<std::size_t>(-1);

// Walks the lines of `text` a block at a time, finding where field `field` (or kNoField) of
// each starts on the way; `sink(line)` sees every line.
template <bool kWide, class Sink>
[[gnu::always_inline]] inline void WalkLinesIn(std::string_view text, char separator,
                                               std::size_t field, Sink& sink) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    const Needles needles(separator, separator == ',' ? '\t' : ',');
    const char* line = data;
    std::size_t separators = 0;
    bool special = false;
    const char* field_start = field == 0 ? line : nullptr;

    // Counts separators, and finds the one before the field walked for among them.
    auto count = [&](const char* base, unsigned bits) __attribute__((always_inline)) {
        if (field_start == nullptr && field != kNoField && bits != 0) {
            const std::size_t need = field - separators;
            if (static_cast<std::size_t>(std::popcount(bits)) >= need) {
                unsigned t = bits;
                for (std::size_t k = 1; k < need; ++k) t &= t - 1;
                field_start = base + std::countr_zero(t) + 1;
            }
        }
        separators += static_cast<std::size_t>(std::popcount(bits));
    };
    auto end_line = [&](const char* at, bool line_feed) __attribute__((always_inline)) {
        const char* end = at;
        const bool cr = line_feed && end > line && end[-1] == '\r';
        if (cr) --end;
        sink(Line{line, end, separators, special, line_feed, cr,
                  field_start != nullptr && field_start <= end ? field_start : nullptr});
        line = at + 1;
        separators = 0;
        special = false;
        field_start = field == 0 ? line : nullptr;
    };
    auto consume = [&](const char* base, Masks m) __attribute__((always_inline)) {
        if (m.line_feed == 0) {
            count(base, m.separator);
            special = special || m.special != 0;
            return;
        }
        do {
            const unsigned next = m.line_feed & (0u - m.line_feed);  // the lowest line feed
            const unsigned before = next - 1;
            count(base, m.separator & before);
            special = special || (m.special & before) != 0;
            end_line(base + std::countr_zero(next), true);
            const unsigned after = ~(next | before);
            m.separator &= after;
            m.special &= after;
            m.line_feed &= m.line_feed - 1;
        } while (m.line_feed != 0);
        count(base, m.separator);
        special = m.special != 0;
    };

    std::size_t i = 0;
    for (; i + kBlock <= size; i += kBlock) {
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (kWide) {
            consume(data + i, WideBlockMasks(data + i, needles));
            continue;
        }
#endif
        consume(data + i, BlockMasks(data + i, needles));
    }
    if (i < size) consume(data + i, ScalarMasks(data + i, size - i, separator, needles.other));
    if (line < data + size) end_line(data + size, false);
}

#if defined(__x86_64__) || defined(__i386__)
// The same walk, its bit counts one instruction each: nearly every processor of this family
// has it, though the one the build is for need not.
template <class Sink>
[[gnu::target("popcnt")]] void WalkLinesCounting(std::string_view text, char separator,
                                                 std::size_t field, Sink& sink) {
    WalkLinesIn<false>(text, separator, field, sink);
}

// And with the masks of a block in one comparison each.
template <class Sink>
[[gnu::target("avx2,popcnt")]] void WalkLinesWide(std::string_view text, char separator,
                                                  std::size_t field, Sink& sink) {
    WalkLinesIn<true>(text, separator, field, sink);
}
#endif

template <class Sink>
void WalkLines(std::string_view text, char separator, std::size_t field, Sink& sink) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    static const bool counts = __builtin_cpu_supports("popcnt");
    if (wide) {
        WalkLinesWide(text, separator, field, sink);
        return;
    }
    if (counts) {
        WalkLinesCounting(text, separator, field, sink);
        return;
    }
#endif
    WalkLinesIn<false>(text, separator, field, sink);
}

}  // namespace Zavrel::Files
