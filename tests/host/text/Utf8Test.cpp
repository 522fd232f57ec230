// The host's UTF-8 encoder and its cuts, which the runner uses for keys, previews and names.
#include <gtest/gtest.h>

#include <plovdex_test/CaseNames.hpp>
#include <string>
#include <zavrel/text/Utf8.hpp>

namespace {

namespace Utf8 = Zavrel::Text;

struct EncodingCase {
    const char* name;
    char32_t code_point;
    std::string bytes;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

class Utf8Encoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(Utf8Encoding, WritesTheShortestFormAndReadsItBack) {
    std::string out = "x";
    Utf8::AppendUtf8(out, GetParam().code_point);
    EXPECT_EQ(out, "x" + GetParam().bytes);
    const auto* s = reinterpret_cast<const unsigned char*>(GetParam().bytes.data());
    std::size_t i = 0;
    EXPECT_EQ(Utf8::NextCodePoint(s, GetParam().bytes.size(), i),
              static_cast<std::int32_t>(GetParam().code_point));
    EXPECT_EQ(i, GetParam().bytes.size());
}

// Each length's first and last code point, where an encoder that tests the wrong bound
// writes one byte too few or too many.
INSTANTIATE_TEST_SUITE_P(
    Bounds, Utf8Encoding,
    testing::Values(EncodingCase{"last_ascii", 0x7F, "\x7F"},
                    EncodingCase{"first_two_bytes", 0x80, "\xC2\x80"},
                    EncodingCase{"last_two_bytes", 0x7FF, "\xDF\xBF"},
                    EncodingCase{"first_three_bytes", 0x800, "\xE0\xA0\x80"},
                    EncodingCase{"last_three_bytes", 0xFFFF, "\xEF\xBF\xBF"},
                    EncodingCase{"first_four_bytes", 0x10000, "\xF0\x90\x80\x80"},
                    EncodingCase{"last_code_point", 0x10FFFF, "\xF4\x8F\xBF\xBF"}),
    PlovdexTest::NameByName());

struct CutCase {
    const char* name;
    std::string text;
    std::size_t limit;
    std::string by_characters;  // the first `limit` characters
    std::string by_bytes;       // at most `limit` bytes, not ending inside a character
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class Utf8Cut : public testing::TestWithParam<CutCase> {};

TEST_P(Utf8Cut, NeverEndsInsideACharacter) {
    const CutCase& c = GetParam();
    EXPECT_EQ(c.text.substr(0, Utf8::CharactersLength(c.text, c.limit)), c.by_characters);
    EXPECT_EQ(std::string(Utf8::CutToBytes(c.text, c.limit)), c.by_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Cut,
    testing::Values(CutCase{"empty", "", 3, "", ""}, CutCase{"shorter", "ab", 3, "ab", "ab"},
                    CutCase{"ascii", "abcdef", 3, "abc", "abc"},
                    CutCase{"nothing_kept", "abc", 0, "", ""},
                    // "Zoë!": the limit of three bytes falls inside the two bytes of the ë.
                    CutCase{"inside_two_bytes", "Zo\xC3\xAB!", 3, "Zo\xC3\xAB", "Zo"},
                    // An emoji is four bytes; any byte limit inside it keeps none of it.
                    CutCase{"inside_four_bytes", "\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D", 7,
                            "\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D", "\xF0\x9F\x91\x8D"},
                    CutCase{"exactly_at_a_character", "\xE8\x9E\xBA\xE6\xA0\x93", 3,
                            "\xE8\x9E\xBA\xE6\xA0\x93", "\xE8\x9E\xBA"}),
    PlovdexTest::NameByName());

TEST(Utf8Count, CountsCharactersNotBytes) {
    EXPECT_EQ(Utf8::CharacterCount(""), 0u);
    EXPECT_EQ(Utf8::CharacterCount("Zo\xC3\xAB \xE8\x9E\xBA\xF0\x9F\x91\x8D"), 6u);
}

}  // namespace
