// The column cache and GetColumn: which cells a column holds, under which name it is found,
// and when the cache is (not) rebuilt.

#include <gtest/gtest.h>

#include <optional>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

using Testing::BuiltTable;
using Testing::CaseName;
using Testing::ColumnOf;
using Testing::Plain;
using Testing::Rows;
using Testing::Strings;
using Testing::Texts;

// Checks the cached columns of a table by asking GetColumn for one name and comparing the texts it
// returns with a written-out list. The parameterized cases each start from a table whose cache is
// already built and vary the cells, the headers and the queried name. The single tests drive the
// cache by hand: UpdateTableColumnData fills it, ClearTableColumnData empties it, and setting new
// rows or columns shows up in lookups only after both calls, in that order.
struct ColumnCase {
    const char* name;
    Strings columns;
    std::vector<Strings> rows;
    const char* query;
    std::optional<Strings> expected;  // nullopt: GetColumn answers false
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class GetColumnCases : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(GetColumnCases, GivesTheColumnsTexts) {
    const ColumnCase& c = GetParam();
    TableObjectProxyData table = BuiltTable(c.columns, c.rows);
    // Comparing optionals keeps two answers apart: a column that exists but has no rows gives an
    // empty list, an unknown column gives nullopt.
    EXPECT_EQ(ColumnOf(table, c.query), c.expected);
}

// A position in the result is not a row number. With rows {x} and {y, z, w} under A and B, column
// B is just {z}: the first row adds no placeholder and w lies past the header.
INSTANTIATE_TEST_SUITE_P(
    ColumnCache, GetColumnCases,
    ::testing::Values(
        ColumnCase{
            "ShortRowHasNoCell", {"A", "B"}, {{"x"}, {"y", "z", "w"}}, "A", Strings{"x", "y"}},
        ColumnCase{"CellsBeyondTheHeaderAreInNoColumn",
                   {"A", "B"},
                   {{"x"}, {"y", "z", "w"}},
                   "B",
                   Strings{"z"}},
        ColumnCase{
            "CellsAreTrimmed", {"A"}, {{" x "}, {"x"}, {"\t y"}}, "A", Strings{"x", "x", "y"}},
        ColumnCase{"LetterCaseOfTheNameDoesNotMatter", {"Name"}, {{"v"}}, "nAME", Strings{"v"}},
        ColumnCase{"CaseEqualHeadersLeftmostWins",
                   {"Name", " name "},
                   {{"first", "second"}},
                   "NAME",
                   Strings{"first"}},
        ColumnCase{"HeaderNamesAreTrimmed", {" Qty\t"}, {{"1"}}, "Qty", Strings{"1"}},
        ColumnCase{"TheQueriedNameIsNotTrimmed", {"Name"}, {{"v"}}, " Name", std::nullopt},
        ColumnCase{"UnknownColumn", {"A"}, {{"v"}}, "B", std::nullopt},
        ColumnCase{"FirstTextOfACaseEqualRunWins",
                   {"A"},
                   {{"Yes"}, {"yes"}, {"YES"}},
                   "A",
                   Strings{"Yes", "Yes", "Yes"}},
        // The run's first entry is its lowest row, wherever other runs stand in between.
        ColumnCase{"RunTextComesFromItsLowestRow",
                   {"A"},
                   {{"b"}, {"ONE"}, {"c"}, {"one"}},
                   "A",
                   Strings{"b", "ONE", "c", "ONE"}},
        ColumnCase{"CaseFoldingBeyondAscii",
                   {"A"},
                   {{"Straße"}, {"STRASSE"}},
                   "a",
                   Strings{"Straße", "Straße"}},
        ColumnCase{"ColumnWithoutRows", {"A"}, {}, "A", Strings{}},
        ColumnCase{"NoColumnsMeansNothingIsBuilt", {}, {{"x"}}, "", std::nullopt}),
    CaseName);

// A failed lookup must leave the caller's vector as it was, so it starts with a cell that would
// reveal clearing or appending.
TEST(ColumnCache, NotBuiltFindsNoColumnAndLeavesTheOutputAlone) {
    TableObjectProxyData table("T", Texts({"A"}), Rows({{"x"}}));
    UStringVector cells = Texts({"kept"});
    EXPECT_FALSE(table.GetColumn("A", cells));
    EXPECT_EQ(Plain(cells), (Strings{"kept"}));

    TableObjectProxyData empty;
    empty.UpdateTableColumnData();
    EXPECT_FALSE(empty.GetColumn("", cells));
    EXPECT_EQ(Plain(cells), (Strings{"kept"}));
}

// Callers that reuse a vector must empty it themselves: two lookups of x and y after "before"
// leave five entries.
TEST(ColumnCache, GetColumnAppends) {
    TableObjectProxyData table = BuiltTable({"A"}, {{"x"}, {"y"}});
    UStringVector cells = Texts({"before"});
    ASSERT_TRUE(table.GetColumn("A", cells));
    ASSERT_TRUE(table.GetColumn("A", cells));
    EXPECT_EQ(Plain(cells), (Strings{"before", "x", "y", "x", "y"}));
}

TEST(ColumnCache, ABuiltCacheIsNotRebuiltUntilCleared) {
    TableObjectProxyData table = BuiltTable({"A"}, {{"old"}});
    table.SetRows(Rows({{"new1"}, {"new2"}}));
    table.SetColumns(Texts({"B"}));
    // With a cache already built this call changes nothing, so the old header and cell still
    // answer although the table now holds others.
    table.UpdateTableColumnData();
    EXPECT_EQ(ColumnOf(table, "A"), (Strings{"old"}));
    EXPECT_EQ(ColumnOf(table, "B"), std::nullopt);

    table.ClearTableColumnData();
    EXPECT_EQ(ColumnOf(table, "A"), std::nullopt);
    table.UpdateTableColumnData();
    EXPECT_EQ(ColumnOf(table, "A"), std::nullopt);
    EXPECT_EQ(ColumnOf(table, "B"), (Strings{"new1", "new2"}));
}

}  // namespace
}  // namespace Zavrel::Table
