// Texts from data made safe to show on a terminal and to put in lines meant for scripts.
#include <gtest/gtest.h>

#include <plovdex_test/CaseNames.hpp>
#include <string>
#include <zavrel/text/ControlEscaping.hpp>

namespace {

using Zavrel::Text::EscapeControls;
using Zavrel::Text::EscapeStyle;

struct EscapeCase {
    const char* name;
    std::string text;
    std::string shown;  // for people
    std::string field;  // for scripts: a backslash escaped too
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class ControlEscaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(ControlEscaping, WritesWhatWouldActOnATerminalVisibly) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(EscapeControls(c.text), c.shown);
    EXPECT_EQ(EscapeControls(c.text, EscapeStyle::Field), c.field);
    EXPECT_EQ(Zavrel::Text::HasControls(c.text), c.shown != c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlEscaping,
    testing::Values(
        EscapeCase{"plain", "Bolts M6", "Bolts M6", "Bolts M6"},
        // Letters of every script, marks and emoji are text, not controls.
        EscapeCase{"other scripts", "Zo\xC3\xAB \xE8\x9E\xBA e\xCC\x81 \xF0\x9F\x94\xA9",
                   "Zo\xC3\xAB \xE8\x9E\xBA e\xCC\x81 \xF0\x9F\x94\xA9",
                   "Zo\xC3\xAB \xE8\x9E\xBA e\xCC\x81 \xF0\x9F\x94\xA9"},
        EscapeCase{"clear screen", "\x1B[2J", "\\e[2J", "\\e[2J"},
        EscapeCase{"window title", "\x1B]0;owned\x07", "\\e]0;owned\\x07", "\\e]0;owned\\x07"},
        // A forged line for scripts: the tab and the line feed stay inside the field.
        EscapeCase{"forged group line", "a\tb\ngroup\tx", "a\\tb\\ngroup\\tx", "a\\tb\\ngroup\\tx"},
        EscapeCase{"carriage return, delete, null", std::string("x\r\x7Fy\0z", 6),
                   "x\\r\\x7Fy\\x00z", "x\\r\\x7Fy\\x00z"},
        // U+009B, the one-character form of ESC [ that some terminals obey.
        EscapeCase{"c1 control",
                   "\xC2\x9B"
                   "31m",
                   "\\xC2\\x9B31m", "\\xC2\\x9B31m"},
        EscapeCase{"next to c1 is text", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},
        EscapeCase{"byte that is not utf-8",
                   "M\xFC"
                   "nchen",
                   "M\\xFCnchen", "M\\xFCnchen"},
        EscapeCase{"sequence cut short", "ab\xE2\x82", "ab\\xE2\\x82", "ab\\xE2\\x82"},
        EscapeCase{"backslash", "C:\\parts\\t.csv", "C:\\parts\\t.csv", "C:\\\\parts\\\\t.csv"}),
    PlovdexTest::NameByName());

}  // namespace
