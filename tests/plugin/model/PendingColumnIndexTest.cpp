// A built cache answers from the columns and rows it was built for, however the record travels
// and changes before a column is first looked up (a column's index is filled on first use).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <set>
#include <utility>
#include <vector>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

using Testing::BuiltTable;
using Testing::ColumnOf;
using Testing::Rows;
using Testing::Strings;
using Testing::Texts;

// What happens to a record built over column "A" = {old1, old2} before anything is looked up.
struct Journey {
    const char* name;
    std::function<TableObjectProxyData(TableObjectProxyData&)> travel;
};

TableObjectProxyData Changed(TableObjectProxyData table) {
    table.SetRows(Rows({{"new"}}));
    return table;
}

const Journey kJourneys[] = {
    {"rows replaced", [](TableObjectProxyData& built) { return Changed(built); }},
    {"rows replaced by texts",
     [](TableObjectProxyData& built) {
         TableObjectProxyData table = built;
         table.SetRowsStrings(RowsStrings{Texts({"new"})});
         return table;
     }},
    {"columns renamed",
     [](TableObjectProxyData& built) {
         TableObjectProxyData table = built;
         table.SetColumns(Texts({"B"}));
         return table;
     }},
    {"assigned over a record already looked up, then changed",
     [](TableObjectProxyData& built) {
         TableObjectProxyData table = BuiltTable({"A"}, {{"other"}});
         ColumnOf(table, "A");
         table = built;
         return Changed(std::move(table));
     }},
    {"moved, then changed",
     [](TableObjectProxyData& built) {
         TableObjectProxyData moved(std::move(built));
         return Changed(std::move(moved));
     }},
    {"move-assigned over a record already looked up, then changed",
     [](TableObjectProxyData& built) {
         TableObjectProxyData table = BuiltTable({"A"}, {{"other"}});
         ColumnOf(table, "A");
         table = std::move(built);
         return Changed(std::move(table));
     }},
};

TEST(PendingColumnIndex, IsFilledFromTheRowsTheCacheWasBuiltFor) {
    for (const Journey& journey : kJourneys) {
        SCOPED_TRACE(journey.name);
        TableObjectProxyData built = BuiltTable({"A"}, {{"old1"}, {"old2"}});
        TableObjectProxyData table = journey.travel(built);
        EXPECT_EQ(ColumnOf(table, "A"), (Strings{"old1", "old2"}));
    }
}

TEST(PendingColumnIndex, ACopyChangedLeavesTheOriginalsColumnsAlone) {
    TableObjectProxyData original = BuiltTable({"A", "B"}, {{"a1", "b1"}});
    TableObjectProxyData copy = original;
    copy.SetRows(Rows({{"x", "y"}}));
    EXPECT_EQ(ColumnOf(copy, "B"), (Strings{"b1"}));
    original.SetRows(Rows({{"p", "q"}}));
    EXPECT_EQ(ColumnOf(original, "A"), (Strings{"a1"}));
    original.ClearTableColumnData();
    original.UpdateTableColumnData();
    EXPECT_EQ(ColumnOf(original, "B"), (Strings{"q"}));
}

struct Answers {
    std::vector<std::vector<int>> groups;
    Strings values;
    std::set<int> selected;
    bool operator==(const Answers&) const = default;
};

Answers GroupAndSelect(TableObjectProxyData& table) {
    RowGroups groups;
    UStringVector values;
    EXPECT_TRUE(table.GroupTableRowsByColumn("A", groups, values));
    RowSelection selection;
    EXPECT_TRUE(table.GetRowsForColumnValue(5, "A", "GreaterThan", "2", selection));
    Answers answers{{}, Testing::Plain(values), {selection.begin(), selection.end()}};
    for (const RowGroup& group : groups) answers.groups.emplace_back(group.begin(), group.end());
    return answers;
}

// Grouping and numeric selection read a column's entries in whatever order its index holds
// them: fresh from the rows, or already put in text order by an earlier lookup.
TEST(PendingColumnIndex, GroupsAndSelectionsDoNotDependOnAnEarlierLookup) {
    const std::vector<Strings> rows = {{"3"}, {"10"}, {"2"}, {"3.0"}, {" 10"}};
    TableObjectProxyData fresh = BuiltTable({"A"}, rows);
    TableObjectProxyData ordered = BuiltTable({"A"}, rows);
    ColumnOf(ordered, "A");
    const Answers expected{{{1, 4}, {2}, {0}, {3}}, {"10", "2", "3", "3.0"}, {0, 1, 3, 4}};
    EXPECT_EQ(GroupAndSelect(fresh), expected);
    EXPECT_EQ(GroupAndSelect(ordered), expected);
}

}  // namespace
}  // namespace Zavrel::Table
