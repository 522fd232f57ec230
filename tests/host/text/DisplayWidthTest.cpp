// Terminal columns of a text by Unicode's rules, as the text listings align them.
#include <gtest/gtest.h>

#include <plovdex_test/CaseNames.hpp>
#include <string>
#include <zavrel/text/DisplayWidth.hpp>

namespace {

// Runs a table of UTF-8 texts through one check, so that a new rule of measuring needs only a new
// row. Each row carries its text as raw bytes and the number of terminal columns expected for it.
// The table is handed to the parameterised suite below it, and GoogleTest turns every row into a
// test of its own, so one wrong width does not hide the others.
struct WidthCase {
    const char* name;
    std::string text;
    std::size_t columns;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the struct as a dump of bytes.
void PrintTo(const WidthCase& c, std::ostream* out) { *out << c.name; }

class DisplayWidth : public testing::TestWithParam<WidthCase> {};

// Bytes, code points and columns differ on purpose: "japanese_mixed" has 14 bytes and 6 code
// points, and takes 2 narrow columns plus 4 wide characters of 2, which makes 10.
TEST_P(DisplayWidth, CountsColumnsNotBytesOrCodePoints) {
    EXPECT_EQ(Zavrel::Text::DisplayWidth(GetParam().text), GetParam().columns);
}

// Some literals are cut in two because a hex escape swallows every hex digit after it: "\x7F"
// followed directly by b would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayWidth,
    testing::Values(WidthCase{"empty", "", 0}, WidthCase{"ascii", "Bolts M6", 8},
                    WidthCase{"ascii_controls_take_none",
                              "a\x01\x7F"
                              "b",
                              2},
                    WidthCase{"latin_precomposed", "Zo\xC3\xAB", 3},
                    WidthCase{"combining_acute", "e\xCC\x81t\xCC\x81", 2},
                    WidthCase{"enclosing_circle", "a\xE2\x83\x9D", 1},
                    WidthCase{"chinese_is_wide", "\xE8\x9E\xBA\xE6\xA0\x93", 4},
                    WidthCase{"japanese_mixed",
                              "M6\xE3\x81\xAE\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88", 10},
                    WidthCase{"fullwidth_latin", "\xEF\xBC\xA1\xEF\xBC\xA2", 4},
                    WidthCase{"halfwidth_katakana", "\xEF\xBD\xB1\xEF\xBD\xB2", 2},
                    WidthCase{"hangul_syllable", "\xED\x95\x9C", 2},
                    // A leading consonant, a vowel and a final consonant make one syllable.
                    WidthCase{"hangul_conjoining_jamo", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", 2},
                    WidthCase{"emoji_is_wide", "ok\xF0\x9F\x91\x8D", 4},
                    WidthCase{"zero_width_space_and_joiner",
                              "a\xE2\x80\x8B"
                              "b\xE2\x80\x8D"
                              "c",
                              3},
                    WidthCase{"variation_selector", "\xE2\x9C\x93\xEF\xB8\x8E", 1},
                    WidthCase{"byte_order_mark", "\xEF\xBB\xBFx", 1},
                    WidthCase{"soft_hyphen_shows",
                              "a\xC2\xAD"
                              "b",
                              3},
                    WidthCase{"ambiguous_greek_is_narrow", "\xCE\xA9\xCE\xB1", 2},
                    WidthCase{"bytes_not_utf8_show_as_replacements", "a\xFF\xC3", 3}),
    PlovdexTest::NameByName());

}  // namespace
