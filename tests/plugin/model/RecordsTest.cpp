// The four records as values: copies are deep, assignment follows the record's rules, and the
// table's column cache travels with copies.

#include <gtest/gtest.h>

#include <new>
#include <plovdex/no/ind/Table_ColumnObjectProxyData.hpp>
#include <plovdex/no/ind/Table_RowObjectProxyData.hpp>
#include <plovdex/no/ind/Table_TableFilterObjectProxyData.hpp>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <utility>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

using Testing::BuiltTable;
using Testing::ColumnOf;
using Testing::Plain;
using Testing::Rows;
using Testing::Strings;
using Testing::Texts;

// The copy changes both its cells and its assocs before the original is read, so a member that the
// two still shared for writing would show up here.
TEST(RowRecord, CopiesAreIndependentOfTheOriginal) {
    RowObjectProxyData row(Texts({"a", "b"}));
    EXPECT_TRUE(row.GetAssocs().empty());
    row.SetAssocs({7, 9});

    RowObjectProxyData copy(row);
    copy.SetCells(Texts({"changed"}));
    copy.SetAssocs({1});
    EXPECT_EQ(Plain(row.GetCells()), (Strings{"a", "b"}));
    EXPECT_EQ(row.GetAssocs(), (AssocVector{7, 9}));

    RowObjectProxyData assigned;
    assigned = row;
    EXPECT_EQ(Plain(assigned.GetCells()), (Strings{"a", "b"}));
    EXPECT_EQ(assigned.GetAssocs(), (AssocVector{7, 9}));

    // Assigning through a second name for the same object is a self-assignment. An operator that
    // dropped its own cells or assocs before copying from the source would leave the row empty.
    RowObjectProxyData& same = assigned;
    assigned = same;
    EXPECT_EQ(Plain(assigned.GetCells()), (Strings{"a", "b"}));
    EXPECT_EQ(assigned.GetAssocs(), (AssocVector{7, 9}));
}

// Copies of a row share its cells; whatever is done to the texts a row was made from, or to
// the row a copy was taken of, leaves the copy's cells as they were.
TEST(RowRecord, CellsStayTheRowsOwnWhileCopiesShareThem) {
    // The caller's vector is altered after the row is built from it, so "a" can survive only if
    // the row holds its own texts and not a reference to `cells`.
    UStringVector cells = Texts({"a", "b"});
    RowObjectProxyData row(cells);
    cells[0] = "changed";
    RowObjectProxyData copy = row;
    // Copy and row share cells at this point. SetCells has to give the row a different set and
    // leave the shared one unwritten, or the copy would read "x" as well.
    row.SetCells(Texts({"x"}));
    EXPECT_EQ(Plain(copy.ViewCells()), (Strings{"a", "b"}));
    EXPECT_EQ(Plain(row.ViewCells()), (Strings{"x"}));

    RowObjectProxyData moved(std::move(copy));
    EXPECT_EQ(Plain(moved.ViewCells()), (Strings{"a", "b"}));
    // A moved-from row must still be readable and gives no cells, just like a default-constructed
    // one. ViewCells therefore has to cope with a row that holds no cells at all.
    EXPECT_TRUE(copy.ViewCells().empty());  // NOLINT(bugprone-use-after-move): a valid state
    EXPECT_TRUE(RowObjectProxyData().ViewCells().empty());
}

TEST(ColumnRecord, CopiesAreIndependentOfTheOriginal) {
    ColumnObjectProxyData column("Qty", Texts({"1", "2"}));
    ColumnObjectProxyData copy(column);
    copy.SetHeader("Other");
    // Replacing the cells with an empty list is the largest change a copy can make; the original
    // must keep both its header and its two cells.
    copy.SetCells(Texts({}));
    EXPECT_EQ(column.GetHeader(), "Qty");
    EXPECT_EQ(Plain(column.GetCells()), (Strings{"1", "2"}));

    ColumnObjectProxyData assigned;
    assigned = column;
    ColumnObjectProxyData& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.GetHeader(), "Qty");
    EXPECT_EQ(Plain(assigned.GetCells()), (Strings{"1", "2"}));
}

TEST(FilterRecord, TakesColumnOperatorAndValueInThatOrder) {
    // The three arguments are all texts, so swapping two of them would still compile. Three
    // different values make each getter show which argument it received.
    TableFilterObjectProxyData filter("Qty", "LessThan", "5");
    EXPECT_EQ(filter.GetColumn(), "Qty");
    EXPECT_EQ(filter.GetOperator(), "LessThan");
    EXPECT_EQ(filter.GetValue(), "5");

    TableFilterObjectProxyData assigned;
    EXPECT_EQ(assigned.GetColumn(), "");
    assigned = filter;
    TableFilterObjectProxyData& same = assigned;
    assigned = same;
    // Changing one field after the assignments shows two things: the other fields stay as they
    // were, and the source filter keeps its "5".
    assigned.SetValue("6");
    EXPECT_EQ(assigned.GetOperator(), "LessThan");
    EXPECT_EQ(assigned.GetValue(), "6");
    EXPECT_EQ(filter.GetValue(), "5");
}

TEST(TableRecord, ACopyCarriesTheBuiltCache) {
    TableObjectProxyData original = BuiltTable({"A"}, {{"x"}, {"y"}});
    const TableObjectProxyData copy(original);
    // Clearing comes after the copy was taken. Without a cache the original finds no column,
    // although its rows are still there, so whatever the copy answers cannot come from the
    // original's cache.
    original.ClearTableColumnData();
    EXPECT_EQ(ColumnOf(original, "A"), std::nullopt);

    // No UpdateTableColumnData on the copy: its cache came with it.
    TableObjectProxyData answering(copy);
    // `answering` is a copy of a copy, so the cache has travelled twice and outlived the clearing
    // of the first table's cache.
    EXPECT_EQ(ColumnOf(answering, "A"), (Strings{"x", "y"}));
    EXPECT_EQ(answering.GetTitle(), "T");
    EXPECT_EQ(Plain(answering.GetColumns()), (Strings{"A"}));
}

TEST(TableRecord, AssignmentReplacesTheCacheByTheSources) {
    TableObjectProxyData built = BuiltTable({"A"}, {{"x"}});
    // This table has columns and rows, but UpdateTableColumnData was never called on it, so its
    // cache is empty.
    const TableObjectProxyData unbuilt("U", Texts({"B"}), Rows({{"u"}, {"v"}}));

    TableObjectProxyData target = built;
    target = unbuilt;
    EXPECT_EQ(target.GetTitle(), "U");
    EXPECT_EQ(target.GetRows().size(), 2u);
    // The source's cache was empty, so the target's built one is gone, not kept.
    EXPECT_EQ(ColumnOf(target, "A"), std::nullopt);
    // "B" is now a column of the target and has two rows, yet the lookup finds nothing: assignment
    // takes the source's cache as it is and does not build one from the new rows.
    EXPECT_EQ(ColumnOf(target, "B"), std::nullopt);

    // The opposite direction: a target with an empty cache receives a built one and answers at
    // once, with no update call between.
    target = built;
    EXPECT_EQ(ColumnOf(target, "A"), (Strings{"x"}));
}

TEST(TableRecord, SelfAssignmentChangesNothing) {
    TableObjectProxyData table = BuiltTable({"A", "B"}, {{"x", "1"}, {"y", "2"}});
    TableObjectProxyData& same = table;
    table = same;
    EXPECT_EQ(table.GetTitle(), "T");
    EXPECT_EQ(Plain(table.GetColumns()), (Strings{"A", "B"}));
    EXPECT_EQ(table.GetRowsStrings().size(), 2u);
    // Title, columns and rows are read from the record itself, while this lookup goes through the
    // cache, so self-assignment has to preserve both.
    EXPECT_EQ(ColumnOf(table, "B"), (Strings{"1", "2"}));
}

TEST(TableRecord, RowsStringsCarryCellsOnlyAndDropAssocs) {
    // The rows differ in width and the middle one has no cells. It must come back as an empty
    // entry and not be skipped, or "c" would move from index 2 to index 1.
    RowVector rows = Rows({{"a", "b"}, {}, {"c"}});
    rows[0].SetAssocs({42});
    TableObjectProxyData table("T", Texts({"X"}), rows);

    const RowsStrings strings = table.GetRowsStrings();
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(Plain(strings[0]), (Strings{"a", "b"}));
    EXPECT_TRUE(strings[1].empty());
    EXPECT_EQ(Plain(strings[2]), (Strings{"c"}));
    // Reading the rows as texts leaves the table's own rows alone: row 0 still has its assoc 42.
    EXPECT_EQ(table.GetRows()[0].GetAssocs(), (AssocVector{42}));

    // Writing the same texts back builds new rows from cells only, so row 0 loses 42 even though
    // its texts have not changed.
    table.SetRowsStrings(strings);
    const RowVector replaced = table.GetRows();
    ASSERT_EQ(replaced.size(), 3u);
    for (const RowObjectProxyData& row : replaced) EXPECT_TRUE(row.GetAssocs().empty());
    EXPECT_EQ(Plain(replaced[0].GetCells()), (Strings{"a", "b"}));
}

// Every allocation form a record declares pairs with its own release form; the sanitizer build
// reports a form that allocates with one manager and frees with another.
template <class Record>
class RecordAllocation : public ::testing::Test {};
using Records = ::testing::Types<RowObjectProxyData, ColumnObjectProxyData,
                                 TableFilterObjectProxyData, TableObjectProxyData>;
TYPED_TEST_SUITE(RecordAllocation, Records);

// A delete expression does not repeat the arguments given to new: it uses the class's ordinary
// release function. Memory from the `(1)` and `(file, 10)` forms must therefore be releasable by
// plain delete, and the array forms by delete[].
TYPED_TEST(RecordAllocation, EveryFormAllocatesAndFreesThroughTheHost) {
    delete new TypeParam();
    delete[] new TypeParam[3];
    delete new (1) TypeParam();
    delete[] new (1) TypeParam[2];
    char file[] = "here";
    delete new (file, 10) TypeParam();
    delete[] new (file, 10) TypeParam[2];

    alignas(TypeParam) unsigned char storage[sizeof(TypeParam)];
    // The cast to void* selects the form that constructs in storage the caller supplies. It
    // allocates nothing, so the object must start exactly at `storage`, and it is ended by a
    // direct destructor call: delete would try to free stack memory.
    TypeParam* placed = new (static_cast<void*>(storage)) TypeParam();
    EXPECT_EQ(static_cast<void*>(placed), static_cast<void*>(storage));
    placed->~TypeParam();
}

}  // namespace
}  // namespace Zavrel::Table
