// What UString does with its content: UTF-16 units on demand, bytes that are not UTF-8, trim,
// split and replace_all.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zavrel/text/UString.hpp>

namespace Zavrel {
namespace {

// Checks UString through tables of literal inputs and results, most of them written as bytes or
// UTF-16 units. Texts come both short and long, because storage and the shortcut for pure ASCII
// depend on length and content; the two repeating helpers build the long ones. Unit checks go
// through one shared helper that compares the size, the whole UTF-16 string and each index. Later
// tests cover reading foreign bytes, trimming, splitting and replacing, including calls where the
// text is its own argument.
std::string Long(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::u16string Long16(const std::u16string& piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Compares the three ways to see the units, which have to agree. It returns void because ASSERT_EQ
// needs that; a wrong size leaves this helper only, and the calling test goes on.
void ExpectUnits(const UString& s, const std::u16string& expected) {
    ASSERT_EQ(s.size(), expected.size()) << s.str();
    EXPECT_EQ(s.utf16(), expected) << s.str();
    // The casts make a failure print numbers instead of characters.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<int>(s[i]), static_cast<int>(expected[i])) << s.str() << " @" << i;
}

struct Utf16Case {
    std::string utf8;
    std::u16string units;
};

// "a😀z" has 6 bytes but 4 units. U+1F600 less 0x10000 is 0xF600, whose upper ten bits give 0xD83D
// and whose lower ten give 0xDE00.
TEST(UStringUtf16, UnitsOfEveryEncodedLength) {
    const Utf16Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"Größe", u"Größe"},
        {"€ 5", u"€ 5"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},             // U+1F600, a surrogate pair
        {"a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},             // U+10FFFF, the last code point
        {"\xFF", u"\xFFFD"},                               // ill-formed byte: one replacement
        {"a\xE2\x82", u"a\xFFFD"},                         // truncated sequence at the end
        {Long("ab", 40), Long16(u"ab", 40)},               // heap, ASCII fast path
        {Long("Čep😀", 10), Long16(u"Čep\xD83D\xDE00", 10)},  // heap, not ASCII
    };
    for (const Utf16Case& c : cases) ExpectUnits(UString(c.utf8), c.units);
}

// The index counts units, and one just past the end is already out of range: 2 for "ab", 50 for
// fifty letters. Short ASCII, short non-ASCII and long texts are each asked once.
TEST(UStringUtf16, OutOfRangeIndexAnswersZero) {
    EXPECT_EQ(UString("ab")[2], u'\0');
    EXPECT_EQ(UString("Čep")[10], u'\0');
    EXPECT_EQ(UString(Long("x", 50))[50], u'\0');
}

// Every change of a long text must renew what it knows about being ASCII.
TEST(UStringUtf16, UnitsFollowEveryChangeOfALongText) {
    UString s(Long("a", 40));
    // Now 42 bytes but 41 units; a text still taken for ASCII would answer with one unit per byte.
    s.append("é");
    ExpectUnits(s, Long16(u"a", 40) + u"é");

    s.assign(Long("b", 35));
    ExpectUnits(s, Long16(u"b", 35));

    // 20 letters of two bytes each. Remembering the ASCII text before it would give 40 units.
    s.assign(Long("ü", 20));
    ExpectUnits(s, Long16(u"ü", 20));

    s.clear();
    s.append(Long("c", 33));
    ExpectUnits(s, Long16(u"c", 33));

    // Starts short and not ASCII, then grows long by an append that is itself pure ASCII; the
    // first letter must still count.
    UString t("ä");
    t.append(Long("d", 40));
    ExpectUnits(t, std::u16string(u"ä") + Long16(u"d", 40));

    UString copy(t);
    ExpectUnits(copy, std::u16string(u"ä") + Long16(u"d", 40));

    // Reserving changes the room, not the content: the single letter must still be read as one
    // unit.
    UString r("é");
    r.reserve(100);
    ExpectUnits(r, u"é");

    // The replacement doubles the bytes from 40 to 80 while the number of units stays 40.
    UString x(Long("x", 40));
    x.replace_all(UString("x"), UString("ß"));
    ExpectUnits(x, Long16(u"ß", 40));
}

TEST(UStringUtf16, FromUtf16RoundTripsAndReplacesUnpairedSurrogates) {
    const Utf16Case cases[] = {
        {"", u""},
        {"Čep 😀", u"Čep \xD83D\xDE00"},
        {Long("😀", 20), Long16(u"\xD83D\xDE00", 20)},
        {Long("k", 31), Long16(u"k", 31)},
        {"a\xEF\xBF\xBD" "b", u"a\xD800" "b"},     // lone high surrogate
        {"\xEF\xBF\xBD" "b", u"\xDC00" "b"},       // lone low surrogate
        {"\xEF\xBF\xBD", u"\xDBFF"},               // high surrogate at the end
        {"\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDC00\xD800"},  // reversed pair
    };
    for (const Utf16Case& c : cases) {
        const UString s = UString::FromUtf16(c.units.data(), c.units.size());
        EXPECT_EQ(s.str(), c.utf8);
        // The units are compared with those of the expected text, not with the input, since an
        // unpaired surrogate comes back as U+FFFD.
        ExpectUnits(s, UString(c.utf8).utf16());
    }
}

struct BytesCase {
    std::string bytes;
    std::string utf8;
    bool wasUtf8;
};

// The choice is made for the whole text, never byte by byte. In "caf\xE9 \xC3\xA9" the lone E9
// makes it Latin-1, so the valid pair at the end becomes the two letters Ã and ©. Each byte above
// 0x7F then takes two bytes, so 20 of them grow to 40.
TEST(UStringFromBytes, ValidUtf8IsKeptAnythingElseIsLatin1) {
    const BytesCase cases[] = {
        {"", "", true},
        {"plain", "plain", true},
        {"Gr\xC3\xB6\xC3\x9F" "e", "Größe", true},
        {"Gr\xF6\xDF" "e", "Größe", false},
        {"\xC3", "Ã", false},                            // truncated sequence
        {"\xC0\xAF", "À¯", false},                       // overlong form
        {"\xED\xA0\x80", "í\xC2\xA0\xC2\x80", false},    // an encoded surrogate
        {"caf\xE9 \xC3\xA9", "café Ã©", false},          // mixed: the whole text is Latin-1
        {Long("\xE4", 20), Long("ä", 20), false},        // grows past the inline limit
    };
    for (const BytesCase& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails.
        bool wasUtf8 = !c.wasUtf8;
        const UString s = UString::FromBytes(c.bytes, &wasUtf8);
        EXPECT_EQ(s.str(), c.utf8) << c.bytes;
        EXPECT_EQ(wasUtf8, c.wasUtf8) << c.bytes;
        EXPECT_EQ(s.size(), UString(c.utf8).size());
    }
    EXPECT_EQ(UString::FromBytes("\xFF").str(), "ÿ");  // the flag is optional
}

// White space is recognised as whole characters, so multi-byte ones go entirely. For " x\xC2 " the
// outer spaces go, but the stray byte next to the last one stays.
TEST(UStringTrim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"   ", ""},
        {"a", "a"},
        {"  a b  ", "a b"},
        {"\t\n\v\f\r x \r\n", "x"},
        {"\xC2\xA0x\xE3\x80\x80", "x"},                 // NO-BREAK SPACE, IDEOGRAPHIC SPACE
        {"\xC2\x85x\xE2\x80\xA8", "x"},                 // NEXT LINE, LINE SEPARATOR
        {"\xE2\x80\x83", ""},                           // EM SPACE alone
        {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x"},       // ZERO WIDTH SPACE is not white space
        {"\x1Fx\x1F", "\x1Fx\x1F"},                     // nor is a unit separator
        {" x\xC2 ", "x\xC2"},                           // ill-formed bytes stop trimming
        {" \xFF ", "\xFF"},
        {" Čep ", "Čep"},
        {std::string("  ") + Long("w", 40) + "  ", Long("w", 40)},
    };
    for (const auto& [text, trimmed] : cases) {
        const UString s(text);
        EXPECT_EQ(s.trim().str(), trimmed) << text;
        EXPECT_EQ(s.str(), text) << "trim leaves its source alone";
    }
}

// A text with n separators gives n + 1 pieces, with empty ones kept: ",a," has two commas and
// gives "", "a" and "". An empty text therefore gives one empty piece.
TEST(UStringSplit, KeepsEveryPieceAndAppends) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {""}},
        {",", {"", ""}},
        {"abc", {"abc"}},
        {"a,,b", {"a", "", "b"}},
        {",a,", {"", "a", ""}},
        {"Čep,Größe", {"Čep", "Größe"}},
        {Long("x", 40) + "," + Long("y", 40), {Long("x", 40), Long("y", 40)}},
    };
    for (const auto& [text, expected] : cases) {
        const UString whole(text);
        // The element already present shows that split appends and does not clear; this is why
        // sizes and indexes below are off by one.
        UStringVector pieces{UString("before")};
        whole.split(',', pieces);
        ASSERT_EQ(pieces.size(), expected.size() + 1) << text;
        EXPECT_EQ(pieces[0], "before");
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(pieces[i + 1].str(), expected[i]) << text << " piece " << i;

        // The same pieces as views into the text itself.
        std::vector<std::string_view, Memory::SMAlloc<std::string_view>> views{"before"};
        whole.split(',', views);
        ASSERT_EQ(views.size(), expected.size() + 1) << text;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(views[i + 1], expected[i]) << text << " piece " << i;
            // The end is allowed as well as the inside, because an empty last piece, as in ",",
            // may point just past the text. The views point into whole, so they must not outlive
            // it.
            EXPECT_TRUE(views[i + 1].data() >= whole.utf8_str() &&
                        views[i + 1].data() <= whole.utf8_str() + whole.utf8_size())
                << "a view into the text";
        }
    }
}

struct ReplaceCase {
    std::string text, from, to, expected;
};

// The search resumes behind each match and does not look at what was put in. "aaa" with "aa" to
// "x" matches the first two letters and leaves the third, giving "xa"; "aaaa" with "aa" to "a"
// gives "aa", which is not replaced again.
TEST(UStringReplaceAll, LeftToRightWithoutOverlap) {
    const ReplaceCase cases[] = {
        {"aaa", "a", "bb", "bbbbbb"},
        {"aaaa", "aa", "a", "aa"},
        {"aaa", "aa", "x", "xa"},
        {"abc", "", "x", "abc"},       // empty needle changes nothing
        {"", "", "x", ""},
        {"", "a", "x", ""},
        {"abc", "d", "x", "abc"},
        {"a.b.c", ".", "", "abc"},
        {"abc", "abc", "", ""},
        {"Čep Čep", "Č", "C", "Cep Cep"},
        {"x", "x", Long("long", 20), Long("long", 20)},
        {Long("ab", 30), "b", "", Long("a", 30)},
    };
    for (const ReplaceCase& c : cases) {
        UString s(c.text);
        s.replace_all(UString(c.from), UString(c.to));
        EXPECT_EQ(s.str(), c.expected) << c.text << " / " << c.from << " / " << c.to;
    }
}

TEST(UStringReplaceAll, ArgumentsMayBeTheTextItself) {
    UString s("abc");
    // The needle is the text being changed, so its old value must stay readable until the work is
    // done.
    s.replace_all(s, UString("x"));
    EXPECT_EQ(s, "x");

    UString t("a-a");
    // Both letters become the old text: "a-a", the dash, "a-a". Reading t after a first change
    // would give something longer.
    t.replace_all(UString("a"), t);
    EXPECT_EQ(t, "a-a-a-a");

    UString u(Long("z", 40));
    u.replace_all(UString("z"), u);
    // 40 letters, each replaced by the 40-byte original, make 1600 bytes.
    EXPECT_EQ(u.utf8_size(), 1600u);
}

}  // namespace
}  // namespace Zavrel
