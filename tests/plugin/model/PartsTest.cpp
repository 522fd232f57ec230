// A column walked in parts on several threads selects and groups what it does walked whole on
// one: a part's findings join in row order, a text that is not a number stops the numeric
// comparison wherever it stands, and a group's value is its first row's text.

#include <gtest/gtest.h>

#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <string>
#include <utility>
#include <vector>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

using Testing::BuiltTable;
using Testing::Plain;
using Testing::Strings;

struct Selection {
    bool found;
    std::vector<int> rows;
    bool operator==(const Selection&) const = default;
};

struct Grouping {
    bool found;
    std::vector<std::vector<int>> groups;
    Strings values;
    bool operator==(const Grouping&) const = default;
};

// The answers of `work` on one thread walking the column whole, then on several walking it in
// parts of a row or two.
template <class Work>
void ExpectTheSameInParts(Work work) {
    const std::size_t threads = System::Parallel::SetThreads(1);
    const auto whole = work();
    const std::size_t smallest = Zavrel::Testing::SetSmallestRange(1);
    for (const std::size_t count : {1u, 3u, 5u}) {
        System::Parallel::SetThreads(count);
        EXPECT_EQ(work(), whole) << count << " threads";
    }
    Zavrel::Testing::SetSmallestRange(2);
    EXPECT_EQ(work(), whole) << "parts of two rows";
    Zavrel::Testing::SetSmallestRange(smallest);
    System::Parallel::SetThreads(threads);
}

// Forty rows of quantities with the given texts standing at the given rows instead.
TableObjectProxyData Quantities(const std::vector<std::pair<int, std::string>>& replaced) {
    std::vector<Strings> rows;
    for (int r = 0; r < 40; ++r) rows.push_back({std::to_string(r), std::to_string((r * 7) % 13)});
    for (const auto& [r, text] : replaced) rows[static_cast<std::size_t>(r)][1] = text;
    return BuiltTable({"Id", "Qty"}, rows);
}

struct SelectionCase {
    const char* name;
    std::vector<std::pair<int, std::string>> replaced;
    const char* op;
    const char* value;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class SelectionInParts : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionInParts, SelectsWhatTheWholeColumnSelects) {
    const SelectionCase& c = GetParam();
    const TableObjectProxyData table = Quantities(c.replaced);
    ExpectTheSameInParts([&] {
        TableObjectProxyData copy = table;
        RowIndexes rows;
        const bool found = copy.GetRowsForColumnValue(40, "Qty", c.op, c.value, rows);
        return Selection{found, std::vector<int>(rows.begin(), rows.end())};
    });
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SelectionInParts,
    ::testing::Values(
        SelectionCase{"Numbers", {}, "GreaterThan", "6"},
        SelectionCase{"NotEqualTakesEveryOtherRow", {}, "NotEqual", "3"},
        // One cell that is not a number, however late, makes the whole column text.
        SelectionCase{"TextInTheLastRow", {{39, "n/a"}}, "GreaterThan", "6"},
        SelectionCase{"TextInTheFirstRow", {{0, "n/a"}}, "LessThan", "4"},
        SelectionCase{"EqualFindsNothing", {}, "Equal", "99"},
        SelectionCase{"TextIgnoringCase", {{3, "Red"}, {20, "RED"}, {37, "red"}}, "Equal", "rEd"}),
    Testing::CaseName);

TEST(GroupingInParts, GroupsWhatTheWholeColumnGroupsWithTheFirstRowsText) {
    const TableObjectProxyData table = Quantities({{2, "Red"}, {17, "red"}, {31, "RED"}, {38, ""}});
    ExpectTheSameInParts([&] {
        TableObjectProxyData copy = table;
        RowGroups groups;
        UStringVector values;
        const bool found = copy.GroupTableRowsByColumn("Qty", groups, values);
        Grouping grouping{found, {}, Plain(values)};
        for (const RowGroup& group : groups)
            grouping.groups.emplace_back(group.begin(), group.end());
        return grouping;
    });
    TableObjectProxyData copy = table;
    RowGroups groups;
    UStringVector values;
    ASSERT_TRUE(copy.GroupTableRowsByColumn("Qty", groups, values));
    EXPECT_EQ(values.front(), "");
    EXPECT_EQ(values.back(), "Red");
    EXPECT_EQ(groups.back(), (RowGroup{2, 17, 31}));
}

}  // namespace
}  // namespace Zavrel::Table
