// UStringBuilder, UStringFormatter and STR_snprintf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <zavrel/text/UStringBuilder.hpp>

namespace Zavrel {
namespace {

// Tests the two ways of composing a UString and the bounded C-style formatter beside them. The
// builder is a buffer of UTF-16 units that becomes UTF-8 only when the result is asked for, so
// units can be changed or added one at a time. The formatter takes its arguments through chained
// calls and matches them to the conversions by position and type; a mismatch stays in the text as
// written. The last tests fix what STR_snprintf returns and which bytes of the buffer it may
// touch.
TEST(UStringBuilder, CodeUnitsAreWritable) {
    UStringBuilder b(UString("Čap"));
    ASSERT_EQ(b.Size(), 3u);
    b[1] = u'e';
    EXPECT_EQ(b.ToUString(), "Čep");
    b.Append(UString(" 😀")).Append(std::string_view("!"));
    EXPECT_EQ(b.Size(), 7u);
    // Index 3 is the appended space, so 4 is the first half of the emoji. The emoji counts as two
    // units: 3 + 3 + 1 makes 7.
    EXPECT_EQ(b[4], u'\xD83D');
    EXPECT_EQ(b.ToUString(), "Čep 😀!");
}

// Halves appended separately must join into one character, so pairing cannot be decided at each
// Append. A half followed by another letter becomes U+FFFD, written as three bytes.
TEST(UStringBuilder, SurrogatesFromSingleUnits) {
    UStringBuilder pair;
    pair.Append(u'\xD83D').Append(u'\xDE00');
    EXPECT_EQ(pair.ToUString(), "😀");

    UStringBuilder lone;
    lone.Append(u'a').Append(u'\xD83D').Append(u'b');
    EXPECT_EQ(lone.ToUString(), "a\xEF\xBF\xBD" "b");
}

TEST(UStringBuilder, LongTextAndEmpty) {
    EXPECT_EQ(UStringBuilder().ToUString(), "");
    UStringBuilder b;
    for (int i = 0; i < 50; ++i) b.Append(u'ä');
    std::string expected;
    for (int i = 0; i < 50; ++i) expected += "ä";
    EXPECT_EQ(b.ToUString().str(), expected);
}

constexpr unsigned long long kMaxU64 = std::numeric_limits<std::uint64_t>::max();

struct FormatCase {
    const char* name;
    const char* format;
    // A function, because the number and types of the arguments differ from row to row. It takes
    // the formatter by reference, so the row's arguments reach the object that is read afterwards.
    std::function<void(UStringFormatter&)> fill;
    const char* expected;
};

TEST(UStringFormatter, FillsConversionsInOrder) {
    const FormatCase cases[] = {
        {"all kinds", "%U %d %u %%",
         [](UStringFormatter& f) { f(UString("x"))(-5)(kMaxU64); }, "x -5 18446744073709551615 %"},
        {"rows by columns", "%u X %u", [](UStringFormatter& f) { f(3ull)(4ull); }, "3 X 4"},
        {"size_t counts", "%u", [](UStringFormatter& f) { f(std::size_t{12}); }, "12"},
        {"int limits", "%d|%d",
         [](UStringFormatter& f) {
             // The smallest int has no positive counterpart, so printing it by negating first
             // would overflow.
             f(std::numeric_limits<int>::min())(std::numeric_limits<int>::max());
         },
         "-2147483648|2147483647"},
        {"zero", "%u%d", [](UStringFormatter& f) { f(0ull)(0); }, "00"},
        {"texts", "%U %U %U",
         [](UStringFormatter& f) { f(UString("Price"))(UString(">"))(UString("10")); },
         "Price > 10"},
        {"empty text", "%U %U %U",
         [](UStringFormatter& f) { f(UString("Price"))(UString())(UString("10")); },
         "Price  10"},
        {"not UTF-16 safe text", "<%U>", [](UStringFormatter& f) { f(UString("Čep 😀")); },
         "<Čep 😀>"},
        {"argument is not reparsed", "%U", [](UStringFormatter& f) { f(UString("%d"))(7); },
         "%d"},
        {"non-ASCII format", "Größe: %d €", [](UStringFormatter& f) { f(42); }, "Größe: 42 €"},
        {"no conversions", "plain", [](UStringFormatter& f) { f(1)(UString("x")); }, "plain"},
        {"adjacent", "%d%d", [](UStringFormatter& f) { f(1)(2); }, "12"},
        {"conversion first and last", "%Uab%U",
         [](UStringFormatter& f) { f(UString("<"))(UString(">")); }, "<ab>"},
    };
    for (const FormatCase& c : cases) {
        UStringFormatter f(c.format);
        c.fill(f);
        EXPECT_EQ(f.ToUString().str(), c.expected) << c.name;
    }
}

// An argument of the wrong type is used up although its conversion stays: "%d %U" given an
// unsigned 5 and "t" yields "%d t". An unknown conversion uses up nothing, so in "%x %d" the 9
// goes to %d. Missing arguments leave their conversion as it is, while %% still becomes a single
// percent sign.
TEST(UStringFormatter, MistakesStayVisibleInTheText) {
    const FormatCase cases[] = {
        {"missing argument", "%U and %d", [](UStringFormatter& f) { f(UString("a")); },
         "a and %d"},
        {"no argument at all", "%d of %u", [](UStringFormatter&) {}, "%d of %u"},
        {"extra arguments", "%d", [](UStringFormatter& f) { f(1)(2)(UString("x")); }, "1"},
        {"text for a number", "%d!", [](UStringFormatter& f) { f(UString("x")); }, "%d!"},
        {"int for unsigned", "%u", [](UStringFormatter& f) { f(5); }, "%u"},
        {"unsigned for text", "%U", [](UStringFormatter& f) { f(5ull); }, "%U"},
        {"wrong one does not shift the rest", "%d %U",
         [](UStringFormatter& f) { f(5ull)(UString("t")); }, "%d t"},
        {"unknown conversion", "%x %d", [](UStringFormatter& f) { f(9); }, "%x 9"},
        {"lone percent at the end", "100%", [](UStringFormatter& f) { f(1); }, "100%"},
        {"escaped percent before a letter", "%%d %d", [](UStringFormatter& f) { f(3); },
         "%d 3"},
        {"two escapes", "%%%%", [](UStringFormatter&) {}, "%%"},
        {"escapes after the fill", "%d%%%%", [](UStringFormatter& f) { f(1); }, "1%%"},
        {"escape after missing", "%d %%", [](UStringFormatter&) {}, "%d %"},
    };
    for (const FormatCase& c : cases) {
        UStringFormatter f(c.format);
        c.fill(f);
        EXPECT_EQ(f.ToUString().str(), c.expected) << c.name;
    }
}

// Asking for the text neither ends the formatting nor turns open conversions into fixed text, so
// later arguments still find their places.
TEST(UStringFormatter, ToUStringCanBeAskedBetweenArguments) {
    UStringFormatter f(UString("%d-%d"));
    EXPECT_EQ(f.ToUString(), "%d-%d");
    f(1);
    EXPECT_EQ(f.ToUString(), "1-%d");
    f(2);
    EXPECT_EQ(f.ToUString(), "1-2");
}

struct SnprintfCase {
    std::size_t size;
    const char* expected;
};

// The size includes the terminating null: with 6 only "abc-4" fits, with 7 the whole of "abc-42".
// The result is 6 each time, so a caller sees a cut text by a result not less than the size.
TEST(STRSnprintf, TruncatesAndTerminatesAndReportsTheFullLength) {
    const SnprintfCase cases[] = {
        {16, "abc-42"}, {7, "abc-42"}, {6, "abc-4"}, {2, "a"}, {1, ""},
    };
    for (const SnprintfCase& c : cases) {
        char buffer[16];
        // The marks make writes beyond the given size visible, since the real buffer is larger
        // than most of the sizes tried.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(STR_snprintf(buffer, c.size, "%s-%d", "abc", 42), 6) << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.size;
        for (std::size_t i = c.size; i < sizeof buffer; ++i)
            EXPECT_EQ(buffer[i], '#') << "wrote past " << c.size;
    }
}

TEST(STRSnprintf, ZeroSizeOrNullBufferOnlyMeasures) {
    char untouched = '#';
    EXPECT_EQ(STR_snprintf(&untouched, 0, "%d", 12345), 5);
    EXPECT_EQ(untouched, '#');
    // Null with a non-zero size is accepted here and measured; standard snprintf allows a null
    // buffer only with size zero.
    EXPECT_EQ(STR_snprintf(nullptr, 10, "%s", "abc"), 3);
}

TEST(STRSnprintf, BuildsAFieldFormat) {
    char format[15];
    // Builds a format from parts: %% gives the percent sign, the empty text adds nothing, then
    // come 30 and "s". The result, "%30s", is itself a printf format.
    STR_snprintf(format, sizeof format, "%%%s%d%s", "", 30, "s");
    EXPECT_STREQ(format, "%30s");
}

}  // namespace
}  // namespace Zavrel
