// The three orderings of UString: each case pins one pair, and every ordering must be a strict
// weak ordering over a mixed sample, since ordered indexes rely on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <zavrel/text/UString.hpp>

namespace Zavrel {
namespace {

struct OrderCase {
    const char* a;
    const char* b;
    int order;  // sign of a compared with b
};

template <class Less>
void ExpectOrder(const Less& less, const OrderCase& c) {
    const UString a(c.a);
    const UString b(c.b);
    EXPECT_EQ(less(a, b), c.order < 0) << c.a << " < " << c.b;
    EXPECT_EQ(less(b, a), c.order > 0) << c.b << " < " << c.a;
}

TEST(UStringOrder, BytewiseIsCodePointOrder) {
    const OrderCase cases[] = {
        {"a", "a", 0},
        {"", "a", -1},
        {"B", "a", -1},
        {"a", "ab", -1},
        {"z", "é", -1},                        // bytes above 0x7F sort after ASCII
        {"\xEF\xBF\xBD", "😀", -1},            // BMP before supplementary, unlike UTF-16 order
        {"Čep", "čep", -1},
    };
    for (const OrderCase& c : cases) ExpectOrder(UString::BytewiseComparator(), c);
}

TEST(UStringOrder, NoCaseFoldsUnicodeCase) {
    const OrderCase cases[] = {
        {"abc", "ABC", 0},
        {"Straße", "STRASSE", 0},       // full folding: ß is ss
        {"Čep", "čep", 0},
        {"ÅNGSTRÖM", "ångström", 0},
        {"K", "\xE2\x84\xAA", 0},       // KELVIN SIGN folds to k
        {"ǅ", "ǆ", 0},                  // title case folds like lower case
        {"abc", "ABD", -1},
        {"ABC", "abd", -1},
        {"_", "A", -1},                 // folding goes to lower case: '_' < 'a'
        {"a", "B", -1},
        {"ß", "st", -1},                // ss < st
        {"ss", "ßa", -1},
        {"x", "xß", -1},
        {"Z", "é", -1},
        {"\xFF", "\xFE", 1},            // ill-formed bytes still differ
        {"\xFF", "\xFF", 0},
        {"a\xFF", "A\xFF", 0},
        // Long equal runs, so that the difference lies past a run of identical bytes.
        {"ÄÄÄÄÄÄÄÄb", "ääääääääB", 0},
        {"ÄÄÄÄÄÄÄÄb", "ÄÄÄÄÄÄÄÄC", -1},
        {"1234567Ä", "1234567äX", -1},
        {"1234567\xC3" "A", "1234567\xC3\xA9", 1},   // a lead byte shared, then apart
        {"1234567\xC3", "1234567\xC3\xA9", 1},       // the shorter leaves it unfinished
        {"12345678\xC3", "12345678\xC3\xA9", 1},
        {"1234567\xC3" "a", "1234567\xC3" "A", 0},
        // Eight ASCII bytes at a time: letters next to the punctuation around A-Z and a-z, and
        // the first differing byte deciding even when a later one differs the other way.
        {"abcdefgh", "ABCDEFGH", 0},
        {"abcdefgh", "ABCDEFGI", -1},
        {"@@@@@@@@", "AAAAAAAA", -1},
        {"[[[[[[[[", "aaaaaaaa", -1},
        {"ZZZZZZZZ", "[[[[[[[[", 1},
        {"````````", "AAAAAAAA", -1},
        {"{{{{{{{{", "zzzzzzzz", 1},
        {"baaaaaaa", "Aaaaaaab", 1},
        {"Part-0001234", "PART-0001234", 0},
        {"Part-0001234", "PART-0001235", -1},
    };
    for (const OrderCase& c : cases) {
        ExpectOrder(UString::BytewiseComparatorNoCase(), c);
        const int sign = UString::BytewiseComparatorNoCase::Compare(UString(c.a), UString(c.b));
        EXPECT_EQ((sign > 0) - (sign < 0), c.order) << c.a << " vs " << c.b;
    }
}

TEST(UStringOrder, CollatingIsLinguistic) {
    const OrderCase cases[] = {
        {"a", "B", -1},
        {"B", "c", -1},
        {"a", "A", -1},                 // tertiary strength tells case apart
        {"é", "f", -1},
        {"e", "é", -1},
        {"\xC3\xA9", "e\xCC\x81", 0},   // precomposed and decomposed forms are equal
        {"Čep", "Čep", 0},
    };
    for (const OrderCase& c : cases) ExpectOrder(UString::CollatingComparator(), c);
}

// A sample with case variants, foldings that change length, ill-formed bytes and long texts.
std::vector<UString> Sample() {
    std::vector<UString> sample;
    for (const char* s : {"", "a", "A", "b", "B", "_", "ab", "AB", "aB", "ß", "ss", "SS", "st",
                          "Straße", "STRASSE", "Č", "č", "c", "é", "e\xCC\x81", "E", "ǅ", "ǆ",
                          "\xE2\x84\xAA", "k", "K", "😀", "\xEF\xBF\xBD", "\xFF", "\xFE", "a\xFF",
                          "10", "9", " a", "a ", "ﬀ", "ff", "FF", "fg", "1234567\xC3" "A",
                          "1234567\xC3", "1234567é", "1234567É", "1234567ea", "1234567\xC3" "a",
                          "ÄÄÄÄÄÄÄÄb", "ääääääääB", "ÄÄÄÄÄÄÄÄC", "@@@@@@@@x", "AAAAAAAAx",
                          "[[[[[[[[", "ZZZZZZZZ", "zzzzzzzz", "baaaaaaa", "Aaaaaaab"})
        sample.emplace_back(s);
    sample.emplace_back(std::string(40, 'a'));
    sample.emplace_back(std::string(40, 'A') + "ß");
    return sample;
}

template <class Less>
void ExpectStrictWeakOrdering(const Less& less) {
    const std::vector<UString> sample = Sample();
    const auto equivalent = [&](const UString& x, const UString& y) {
        return !less(x, y) && !less(y, x);
    };
    for (const UString& a : sample) {
        EXPECT_FALSE(less(a, a)) << a.str();
        for (const UString& b : sample) {
            EXPECT_FALSE(less(a, b) && less(b, a)) << a.str() << " / " << b.str();
            for (const UString& c : sample) {
                EXPECT_FALSE(less(a, b) && less(b, c) && !less(a, c))
                    << a.str() << " < " << b.str() << " < " << c.str();
                EXPECT_FALSE(equivalent(a, b) && equivalent(b, c) && !equivalent(a, c))
                    << a.str() << " ~ " << b.str() << " ~ " << c.str();
            }
        }
    }
    std::vector<UString> sorted = sample;
    std::sort(sorted.begin(), sorted.end(), less);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), less));
}

TEST(UStringOrder, EveryOrderingIsAStrictWeakOrdering) {
    ExpectStrictWeakOrdering(UString::BytewiseComparator());
    ExpectStrictWeakOrdering(UString::BytewiseComparatorNoCase());
    ExpectStrictWeakOrdering(UString::CollatingComparator());
}

TEST(UStringEquality, IsExactBytes) {
    EXPECT_TRUE(UString("Čep") == "Čep");
    EXPECT_FALSE(UString("Čep") == "čep");
    EXPECT_TRUE(UString("x") == UString("x"));
    EXPECT_FALSE(UString("\xC3\xA9") == UString("e\xCC\x81"));
    EXPECT_EQ(std::hash<UString>()(UString("key")), std::hash<UString>()(UString("key")));
}

}  // namespace
}  // namespace Zavrel
