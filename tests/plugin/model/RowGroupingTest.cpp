// Row grouping: one group per distinct trimmed text (letter case ignored), in text order, each
// named by its lowest row's text.

#include <gtest/gtest.h>

#include <algorithm>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

using Testing::BuiltColumn;
using Testing::BuiltTable;
using Testing::CaseName;
using Testing::Plain;
using Testing::Rows;
using Testing::Strings;
using Testing::Texts;

using Cells = std::vector<std::optional<std::string>>;
using Groups = std::vector<std::vector<int>>;

// The two lists run in parallel: values[k] is the name of the group whose row numbers are in
// groups[k].
struct Grouping {
    Groups groups;
    Strings values;
    bool operator==(const Grouping&) const = default;
};

// GoogleTest finds this overload by argument type and uses it in failure messages. It prints "?"
// for a group without a name, so lists of unequal length can still be shown.
void PrintTo(const Grouping& g, std::ostream* os) {
    for (std::size_t k = 0; k < g.groups.size(); ++k) {
        *os << '"' << (k < g.values.size() ? g.values[k] : "?") << "\":";
        for (int row : g.groups[k]) *os << ' ' << row;
        *os << "; ";
    }
}

// Separates "not found" (nullopt) from "found, but no groups" (an empty Grouping). On a false
// answer it also checks that nothing was put into the two lists, which start empty here.
std::optional<Grouping> GroupBy(TableObjectProxyData& table, const char* column) {
    RowGroups groups;
    UStringVector values;
    if (!table.GroupTableRowsByColumn(column, groups, values)) {
        EXPECT_TRUE(groups.empty());
        EXPECT_TRUE(values.empty());
        return std::nullopt;
    }
    Grouping result{{}, Plain(values)};
    for (const RowGroup& group : groups) result.groups.emplace_back(group.begin(), group.end());
    return result;
}

struct GroupingCase {
    const char* name;
    Cells cells;
    Grouping expected;
};

void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.name; }

class GroupingCases : public ::testing::TestWithParam<GroupingCase> {};

// Each index state gets a freshly built table, because a lookup made for one state could leave the
// column's index changed for the next. The expected grouping is the same in all states.
TEST_P(GroupingCases, GroupsInTextOrder) {
    for (const Testing::IndexState state : Testing::kIndexStates) {
        TableObjectProxyData table = BuiltColumn(GetParam().cells);
        Testing::Prepare(table, "Qty", state);
        EXPECT_EQ(GroupBy(table, "Qty"), GetParam().expected)
            << "index state " << static_cast<int>(state);
    }
}

// Worked example: cells b, YES, yes, a sort as a, b, yes when case is ignored, giving groups {3},
// {0}, {1, 2}. The last is named "YES" because row 1 is its lowest row. ColumnWithoutRows expects
// an empty Grouping and not nullopt: the column exists, so grouping succeeds.
INSTANTIATE_TEST_SUITE_P(
    RowGrouping, GroupingCases,
    ::testing::Values(
        GroupingCase{"EqualValuesShareAGroup", {"a", "b", "a"}, {{{0, 2}, {1}}, {"a", "b"}}},
        GroupingCase{"LetterCaseDoesNotSeparate", {"Red", "red", "RED"}, {{{0, 1, 2}}, {"Red"}}},
        GroupingCase{"TheLowestRowNamesTheGroup",
                     {"b", "YES", "yes", "a"},
                     {{{3}, {0}, {1, 2}}, {"a", "b", "YES"}}},
        GroupingCase{"BlanksAroundTheTextAreTrimmed", {" x ", "x", "\tx"}, {{{0, 1, 2}}, {"x"}}},
        GroupingCase{
            "ABlankCellGroupsFirst", {"b", "  ", "a", ""}, {{{1, 3}, {2}, {0}}, {"", "a", "b"}}},
        GroupingCase{
            "NumbersGroupAsText", {"10", "9", "100"}, {{{0}, {2}, {1}}, {"10", "100", "9"}}},
        GroupingCase{"RowsWithoutTheCellAreInNoGroup", {"a", std::nullopt, "a"}, {{{0, 2}}, {"a"}}},
        GroupingCase{"ColumnWithoutRows", {}, {{}, {}}}),
    CaseName);

// Past the first few thousand distinct texts, rows are grouped by the ordered search alone;
// they must land in the same groups as before.
TEST(RowGrouping, ManyDistinctTextsGroupAsFew) {
    constexpr int kDistinct = 6000;
    Cells cells;
    // Row i holds "v" followed by i, so rows 0 to 5999 are all distinct. The two cells added below
    // become rows 6000 and 6001 and must join existing groups, leaving the count at 6000.
    for (int i = 0; i < kDistinct; ++i) cells.push_back("v" + std::to_string(i));
    cells.push_back("V5999");  // a late text equal, ignoring case, to one seen late
    cells.push_back("v0");     // and one equal byte for byte to the first
    for (const Testing::IndexState state : Testing::kIndexStates) {
        TableObjectProxyData table = BuiltColumn(cells);
        Testing::Prepare(table, "Qty", state);
        const std::optional<Grouping> grouping = GroupBy(table, "Qty");
        ASSERT_TRUE(grouping.has_value());
        ASSERT_EQ(grouping->groups.size(), std::size_t{kDistinct});
        EXPECT_EQ(grouping->values.front(), "v0");  // first in text order
        EXPECT_EQ(grouping->groups.front(), (std::vector<int>{0, kDistinct + 1}));
        // The group has to be searched for, since text order is not row order: "v10" comes before
        // "v2". Its name is "v5999" and not "V5999" because row 5999 is lower than row 6000.
        const auto late = std::find(grouping->values.begin(), grouping->values.end(), "v5999");
        ASSERT_NE(late, grouping->values.end());
        EXPECT_EQ(grouping->groups[static_cast<std::size_t>(late - grouping->values.begin())],
                  (std::vector<int>{kDistinct - 1, kDistinct}));
    }
}

TEST(RowGrouping, NotFoundLeavesTheListsUntouched) {
    TableObjectProxyData table = BuiltColumn({"a"});
    // Grouping ignores the case of a column name but does not trim it, so the leading blank is
    // enough to miss "Qty". Row selection, by contrast, trims the name it is given.
    EXPECT_EQ(GroupBy(table, " Qty"), std::nullopt);
    EXPECT_EQ(GroupBy(table, "Missing"), std::nullopt);

    TableObjectProxyData unbuilt("T", Texts({"Qty"}), Rows({{"a"}}));
    EXPECT_EQ(GroupBy(unbuilt, "Qty"), std::nullopt);
}

TEST(RowGrouping, AppendsToTheCallersLists) {
    TableObjectProxyData table = BuiltColumn({"a", "b"});
    // Both lists start with one entry of the caller's. New groups go after it, so "a" lands at
    // index 1 and "b", which is row 1, at index 2.
    RowGroups groups{RowGroup{9}};
    UStringVector values = Texts({"earlier"});
    ASSERT_TRUE(table.GroupTableRowsByColumn("qty", groups, values));
    EXPECT_EQ(Plain(values), (Strings{"earlier", "a", "b"}));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2], (RowGroup{1}));
}

TEST(RowGrouping, FindsTheLeftmostOfCaseEqualHeaders) {
    // The second column tells which header was taken: "Code" holds a, a and gives one group of
    // both rows, while "code" holds b, c and would give two.
    TableObjectProxyData table = BuiltTable({"Code", "code"}, {{"a", "b"}, {"a", "c"}});
    EXPECT_EQ(GroupBy(table, "CODE"), (Grouping{{{0, 1}}, {"a"}}));
}

}  // namespace
}  // namespace Zavrel::Table
