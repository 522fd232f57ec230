#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <plovdex/no/ind/Table_NumberReader.hpp>
#include <string>

namespace Zavrel::Table {
namespace {

// Exact powers of ten: a mantissa below 2^53 divided by one of them is one correctly rounded
// operation, so the fast path gives the same double as strtod.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMaxFastDigits = 15;

bool IsCSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Plain decimals such as "-12.50" or "7 kg", which make up most numeric columns, without the
// cost of strtod. Anything it does not fully understand (exponents, hexadecimal, inf, nan, long
// mantissas) is left to strtod.
// The text ends at `end` or at a NUL, whichever comes first, as it does for strtod.
bool ReadPlainDecimal(const char* s, const char* end, double& number) noexcept {
    const auto at = [&s, end]() noexcept { return s < end ? *s : '\0'; };
    while (IsCSpace(at())) ++s;
    const bool negative = at() == '-';
    if (at() == '-' || at() == '+') ++s;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    const char* const integerStart = s;
    for (; IsDigit(at()); ++s, ++digits) mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
    const bool hexPrefix =
        (at() == 'x' || at() == 'X') && s - integerStart == 1 && *integerStart == '0';
    if (at() == '.') {
        for (++s; IsDigit(at()); ++s, ++digits, ++fractionDigits) {
            mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
        }
    }
    if (digits == 0 || digits > kMaxFastDigits || hexPrefix || at() == 'e' || at() == 'E') {
        return false;
    }
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    number = negative ? -magnitude : magnitude;
    return true;
}

// strtod's reading of a NUL-terminated text, without touching errno; NaN is not a number.
bool ReadWithStrtod(const char* start, double& number) noexcept {
    const int savedErrno = errno;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    errno = savedErrno;
    if (end == start || std::isnan(value)) return false;
    number = value;
    return true;
}

}  // namespace

NumberReader::NumberReader() noexcept {
    const std::lconv* conventions = std::localeconv();
    m_decimalPointIsDot = conventions != nullptr && conventions->decimal_point != nullptr &&
                          conventions->decimal_point[0] == '.' &&
                          conventions->decimal_point[1] == '\0';
}

bool NumberReader::Read(const UString& text, double& number) const noexcept {
    if (m_decimalPointIsDot &&
        ReadPlainDecimal(text.utf8_str(), text.utf8_str() + text.utf8_size(), number)) {
        return true;
    }
    return ReadWithStrtod(text.utf8_str(), number);
}

bool NumberReader::Read(std::string_view text, double& number) const {
    if (m_decimalPointIsDot && ReadPlainDecimal(text.data(), text.data() + text.size(), number)) {
        return true;
    }
    // strtod needs its text to end in a NUL; cells are short, so a copy on the stack serves
    // nearly always, and a longer text is copied whole (strtod reads every digit it is given).
    char shortCopy[128];
    if (text.size() < sizeof shortCopy) {
        text.copy(shortCopy, text.size());
        shortCopy[text.size()] = '\0';
        return ReadWithStrtod(shortCopy, number);
    }
    return ReadWithStrtod(std::string(text).c_str(), number);
}

}  // namespace Zavrel::Table
