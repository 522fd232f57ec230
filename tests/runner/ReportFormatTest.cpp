// The runner's small text formats that scripts and people rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GroupSummary.hpp"
#include "NameHints.hpp"

namespace Zavrel::Runner {
namespace {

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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatGroupLine("by-supplier", GroupLine{c.value, 3}), c.line) << c.value;
    }
}

TEST(NameHints, SuggestsLikelyMisspellingsOnly) {
    const std::vector<std::string> kinds = {"ReadTable", "WriteTable", "GroupBy", "GetCell"};
    struct Case {
        const char* wrong;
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
    EXPECT_EQ(ClosestName("File", {}), "");
}

}  // namespace
}  // namespace Zavrel::Runner
