// The runner's small text formats that scripts and people rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/NameHints.hpp"
#include "report/GroupSummary.hpp"
#include "report/TimeText.hpp"

namespace Zavrel::Runner {
namespace {

// The value comes last after three tabs, so a raw tab or newline in it would add a field or a line
// for a script that splits on them. The backslash is doubled as well: otherwise a value holding a
// backslash and a "t" would read the same as one holding a tab.
TEST(GroupLineFormat, EveryGroupStaysOnOneParseableLine) {
    struct Case {
        const char* value;
        const char* line;
    };
    const Case cases[] = {
        {"Brankov", "group\tby-supplier\t3\tBrankov"},
        {"", "group\tby-supplier\t3\t"},
        {"a\tb", "group\tby-supplier\t3\ta\\tb"},
        {"two\nlines", "group\tby-supplier\t3\ttwo\\nlines"},
        {"cr\r", "group\tby-supplier\t3\tcr\\r"},
        {"back\\slash", "group\tby-supplier\t3\tback\\\\slash"},
        // What a terminal would obey stays text, and no byte leaves the line.
        {"\x1B[2J\x1B]0;x\x07", "group\tby-supplier\t3\t\\e[2J\\e]0;x\\x07"},
        {"M\xFC"
         "nchen",
         "group\tby-supplier\t3\tM\\xFCnchen"},
    };
    for (const Case& c : cases) {
        // The count stays 3 throughout, so only the escaping of the value differs between cases.
        EXPECT_EQ(FormatGroupLine("by-supplier", GroupLine{c.value, 3}), c.line) << c.value;
    }
}

TEST(NameHints, SuggestsLikelyMisspellingsOnly) {
    const std::vector<std::string> kinds = {"ReadTable", "WriteTable", "GroupBy", "GetCell"};
    struct Case {
        const char* wrong;
        // Empty when no name in the list is close enough to offer.
        const char* suggestion;
    };
    const Case cases[] = {
        {"ReadTabel", "ReadTable"},  // swapped letters
        {"readtable", "ReadTable"},  // letter case
        {"GroupBY", "GroupBy"},
        {"GetCel", "GetCell"},
        {"Sort", ""},  // nothing like it
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClosestName(c.wrong, kinds), c.suggestion) << c.wrong;
    }
    // With no names to choose from, the answer is empty too.
    EXPECT_EQ(ClosestName("File", {}), "");
}

TEST(TimeFormat, KeepsAboutThreeDigitsAndSwitchesToSecondsAtOne) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Decimals give way as the whole part grows: 0.0042 s is "4.20 ms", 0.0123 s "12.3 ms" and
    // 0.85 s "850 ms". Seconds keep one decimal even past three digits, as in "3725.5 s", and
    // don't turn into minutes.
    const Case cases[] = {
        {0, "0 \u00b5s"},         {-0.5, "0 \u00b5s"},  // a clock that stepped back
        {0.00042, "420 \u00b5s"}, {0.0042, "4.20 ms"}, {0.0123, "12.3 ms"},  {0.85, "850 ms"},
        {1.25, "1.25 s"},         {95, "95.0 s"},      {3725.5, "3725.5 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatSeconds(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace Zavrel::Runner
