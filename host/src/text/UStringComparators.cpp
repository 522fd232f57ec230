#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/text/UString.hpp>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel {

namespace {

// Logs an ICU failure the first time it happens in `what`; later ones would only repeat it.
void LogIcuFailureOnce(std::atomic<bool>& logged, const char* what, UErrorCode code) noexcept {
    if (logged.exchange(true)) return;
    try {
        ERROR_lprintf("UString: %s failed (%s); comparing bytewise instead", what,
                      u_errorName(code));
    } catch (...) {
        // A throwing log sink must not escape a comparison.
    }
}

std::atomic<bool> g_fold_failure_logged{false};
std::atomic<bool> g_collator_failure_logged{false};

// Keys beyond the last code point stand for bytes of ill-formed UTF-8, one key per byte, so
// texts that differ in such bytes still differ and the order stays a strict weak ordering.
constexpr std::int32_t kIllFormedKey = 0x110000;

// The case-folded code points of a UTF-8 text, one at a time, without allocating.
class FoldedCodePoints {
public:
    FoldedCodePoints(const unsigned char* s, std::size_t n) noexcept : s_(s), n_(n) {}

    // The next folded code point, or -1 at the end.
    std::int32_t Next() noexcept {
        if (pos_ < len_) return pending_[pos_++];
        if (i_ >= n_) return -1;
        const unsigned char c = s_[i_];
        if (c < 0x80) {
            ++i_;
            return Text::AsciiLower(c);
        }
        const std::size_t start = i_;
        const std::int32_t cp = Text::NextCodePoint(s_, n_, i_);
        if (cp < 0) {
            i_ = start + 1;
            return kIllFormedKey + c;
        }
        return Fold(cp);
    }

private:
    // Full case folding (U_FOLD_CASE_DEFAULT) maps one code point to at most three.
    std::int32_t Fold(std::int32_t cp) noexcept {
        UChar in[2];
        std::int32_t in_len = 0;
        U16_APPEND_UNSAFE(in, in_len, cp);
        UChar out[8];
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t out_len =
            u_strFoldCase(out, 8, in, in_len, U_FOLD_CASE_DEFAULT, &status);
        if (U_FAILURE(status) || out_len <= 0 || out_len > 8) {
            LogIcuFailureOnce(g_fold_failure_logged, "case folding", status);
            return cp;
        }
        len_ = 0;
        pos_ = 0;
        for (std::int32_t k = 0; k < out_len;) {
            UChar32 folded;
            U16_NEXT(out, k, out_len, folded);
            pending_[len_++] = folded;
        }
        return pending_[pos_++];
    }

    const unsigned char* s_;
    std::size_t n_;
    std::size_t i_ = 0;
    std::int32_t pending_[8] = {};
    int len_ = 0;
    int pos_ = 0;
};

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x80 * kOnes;

// Eight ASCII bytes with A-Z made lower case. A byte's high bit marks it >= 'A' after adding
// 0x80 - 'A', and > 'Z' after adding 0x80 - 'Z' - 1; no sum carries into the next byte because
// every byte is below 0x80.
std::uint64_t AsciiLowerWord(std::uint64_t word) noexcept {
    const std::uint64_t atLeastA = word + (0x80 - 'A') * kOnes;
    const std::uint64_t aboveZ = word + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t upper = atLeastA & ~aboveZ & kHighBits;
    return word | (upper >> 2);  // 0x80 >> 2 is the case bit 0x20
}

// The word as a number whose order is that of its bytes in memory.
std::uint64_t InByteOrder(std::uint64_t word) noexcept {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
    return word;
}

int CompareFolded(const unsigned char* a, std::size_t na, const unsigned char* b,
                  std::size_t nb) noexcept {
    FoldedCodePoints x(a, na);
    FoldedCodePoints y(b, nb);
    for (;;) {
        const std::int32_t cx = x.Next();
        const std::int32_t cy = y.Next();
        if (cx != cy) return cx < cy ? -1 : 1;
        if (cx < 0) return 0;
    }
}

// The root locale's order is the CLDR default, the same for every user language, so a sorted
// column or index never changes with who runs the graph. Tertiary strength distinguishes case
// and accents (a < A < á) while still placing them next to each other; normalization makes
// canonically equivalent texts (U+00E9 and "e" + U+0301) equal.
class RootCollator {
public:
    RootCollator() noexcept {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("", &status);
        if (U_SUCCESS(status)) ucol_setStrength(c, UCOL_TERTIARY);
        if (U_SUCCESS(status)) ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        if (U_FAILURE(status)) {
            LogIcuFailureOnce(g_collator_failure_logged, "opening the root collator", status);
            if (c != nullptr) ucol_close(c);
            c = nullptr;
        }
        collator_ = c;
    }
    ~RootCollator() {
        if (collator_ != nullptr) ucol_close(collator_);
    }
    RootCollator(const RootCollator&) = delete;
    RootCollator& operator=(const RootCollator&) = delete;

    // Comparing through one collator from several threads is safe: ICU documents the compare
    // functions as thread-safe on a collator that is no longer being modified.
    const UCollator* get() const noexcept { return collator_; }

private:
    UCollator* collator_ = nullptr;
};

const RootCollator& TheRootCollator() noexcept {
    static const RootCollator collator;  // thread-safe lazy initialisation
    return collator;
}

}  // namespace

int UString::BytewiseComparatorNoCase::Compare(const UString& a, const UString& b) noexcept {
    return CompareBytes(a.view(), b.view());
}

int UString::BytewiseComparatorNoCase::CompareBytes(std::string_view a,
                                                    std::string_view b) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(a.data());
    const auto* q = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    const std::size_t common = std::min(n, m);
    // Folding works code point by code point, so identical bytes and ASCII letters equal but for
    // case fold to equal text; only the rest, from the code point where the texts really differ,
    // needs folding. That code point starts at the last byte before `at` that is not a trail
    // byte (bytes before `at` start code points at the same places in both texts).
    const auto foldedFrom = [&](std::size_t at) noexcept {
        while (at > 0 && (Text::IsContinuationByte(at < n ? p[at] : 0) ||
                          Text::IsContinuationByte(at < m ? q[at] : 0)))
            --at;
        return CompareFolded(p + at, n - at, q + at, m - at);
    };
    for (std::size_t i = 0; i < common; ++i) {
        if (i + 8 <= common) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, p + i, 8);
            std::memcpy(&y, q + i, 8);
            if (x == y) {
                i += 7;
                continue;
            }
            if (((x | y) & kHighBits) == 0) {
                const std::uint64_t lx = AsciiLowerWord(x);
                const std::uint64_t ly = AsciiLowerWord(y);
                if (lx != ly) return InByteOrder(lx) < InByteOrder(ly) ? -1 : 1;
                i += 7;
                continue;
            }
        }
        const unsigned char x = p[i];
        const unsigned char y = q[i];
        if ((x | y) >= 0x80) return foldedFrom(i);
        if (x != y) {
            const unsigned char lx = Text::AsciiLower(x);
            const unsigned char ly = Text::AsciiLower(y);
            if (lx != ly) return lx < ly ? -1 : 1;
        }
    }
    if (n == m) return 0;
    // The longer text may continue a code point that the shorter one leaves unfinished.
    if (Text::IsContinuationByte(n < m ? q[common] : p[common])) return foldedFrom(common);
    // Otherwise the shorter text folds to a prefix of the longer (no code point folds to nothing).
    return n < m ? -1 : 1;
}

bool UString::BytewiseComparatorNoCase::operator()(const UString& a,
                                                   const UString& b) const noexcept {
    return Compare(a, b) < 0;
}

bool UString::CollatingComparator::operator()(const UString& a, const UString& b) const {
    const UCollator* collator = TheRootCollator().get();
    constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
    if (collator == nullptr || a.utf8_size() > kMax || b.utf8_size() > kMax) {
        return a.view() < b.view();
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(collator, a.utf8_str(), static_cast<int32_t>(a.utf8_size()), b.utf8_str(),
                         static_cast<int32_t>(b.utf8_size()), &status);
    if (U_FAILURE(status)) {
        LogIcuFailureOnce(g_collator_failure_logged, "collation", status);
        return a.view() < b.view();
    }
    return r == UCOL_LESS;
}

}  // namespace Zavrel
