// The number reading of row selection: the same double as strtod for every text that has a
// number, never an exception, and NaN counted as no number.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <plovdex/no/ind/Table_NumberReader.hpp>
#include <random>
#include <string>

namespace Zavrel::Table {
namespace {

// Holds NumberReader to strtod as the reference: each text goes through both, and they must agree
// on whether there is a number and on its exact bits. Both results are brought to an optional
// first, so that a refusal compares like a value. One test feeds chosen edge forms, the other a
// long run of generated decimals, and both go through ExpectSameAsStrtod.
std::optional<double> ReadNumber(const std::string& text) {
    double number = 0.0;
    if (!NumberReader().Read(UString(text), number)) return std::nullopt;
    return number;
}

// What strtod reads, bit for bit, or nullopt when it reads nothing or NaN.
std::optional<double> Strtod(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // An unmoved end pointer means nothing was read. NaN needs its own test, because strtod does
    // consume a text such as "nan" and moves the pointer.
    if (end == text.c_str() || std::isnan(value)) return std::nullopt;
    return value;
}

void ExpectSameAsStrtod(const std::string& text) {
    const std::optional<double> ours = ReadNumber(text);
    const std::optional<double> reference = Strtod(text);
    // Stops this helper on a mismatch, so below it one check of ours is enough to dereference both
    // optionals.
    ASSERT_EQ(ours.has_value(), reference.has_value()) << '"' << text << '"';
    if (ours) {
        // Bit for bit, so that -0 and 0 are told apart too.
        EXPECT_EQ(std::memcmp(&*ours, &*reference, sizeof(double)), 0)
            << '"' << text << "\": " << *ours << " vs " << *reference;
    }
}

TEST(NumberReader, ReadsTheLongestNumberPrefixLikeStrtod) {
    // Unfinished tails must be given back, not refused: "1e+" reads as 1 and "1.2.3" as 1.2.
    // 9007199254740993 is 2^53 + 1, which no double holds, so it tests rounding.
    for (const char* text : {"0",
                             "-0",
                             "+7",
                             "12 kg",
                             "  5",
                             "\t\n5",
                             "5.",
                             ".5",
                             "-.5",
                             ".",
                             "-",
                             "+",
                             "",
                             "abc",
                             "1.2.3",
                             "1e5",
                             "1E5",
                             "1e",
                             "1e+",
                             "2.5e-3x",
                             "0x1A",
                             "0X1p3",
                             "-0x10",
                             "00x1",
                             "inf",
                             "-INF",
                             "infinity",
                             "nan",
                             "NaN(1)",
                             "-nan",
                             "1e999",
                             "-1e999",
                             "1e-999",
                             "1e-310",
                             "123456789012345",
                             "1234567890123456",
                             "0.1",
                             "0.3",
                             "9007199254740993",
                             "999999999999999.9",
                             "0.000000000000001",
                             "1,5",
                             "\xc2\xa0"
                             "5",
                             "5\xc2\xa0"}) {
        ExpectSameAsStrtod(text);
    }
}

// Plain decimals take a path of their own; it must round exactly as strtod does.
TEST(NumberReader, PlainDecimalsRoundExactlyAsStrtod) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(20261222);
    for (int k = 0; k < 200000; ++k) {
        const int integerDigits = static_cast<int>(random() % 10);
        const int fractionDigits = static_cast<int>(random() % 17);
        std::string text = (random() % 2 == 0) ? "" : "-";
        for (int d = 0; d < integerDigits; ++d) text += static_cast<char>('0' + random() % 10);
        // The point is required before fraction digits and otherwise added half the time, which
        // yields forms like "12." and, with no digits at all, "-." or an empty text.
        if (fractionDigits > 0 || random() % 2 == 0) text += '.';
        for (int d = 0; d < fractionDigits; ++d) text += static_cast<char>('0' + random() % 10);
        ExpectSameAsStrtod(text);
        // A fatal assertion leaves only the helper, so the loop has to stop itself or one fault
        // could be reported many thousands of times.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace Zavrel::Table
