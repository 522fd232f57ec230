// The Table object: reading a table back from a host object, its Rows, description, print-out
// and listing.

#include <zavrel/rule/Factory.hpp>

#include "ObjectTypesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using Template = TableObjectProxyTemplate;

/// A host object of the Table type whose values are stored properties, as a loaded object has
/// them before its implementation refills itself: the Rows list is given, not built.
Rule::ObjectProxy* StoredTable(const char* title, const TextList& header,
                               Rule::CompositeObjectProxy* rows) {
    Rule::ObjectProxy* table = Rule::Factory::CreateObjectProxy(nullptr, Template::GetIdentifier());
    table->StoreString(Template::GetTitlePropertyAttributeName(), title);
    table->StoreStrings(Template::GetHeaderPropertyAttributeName(), Texts(header));
    table->StoreChildList(Template::GetRowsPropertyAttributeName(), rows);
    return table;
}

// Each row keeps its own number of cells, so a comparison with this result also shows a row that
// was padded or cut to the header's width.
std::vector<TextList> Cells(const TableObjectProxyData& table) {
    std::vector<TextList> rows;
    for (const RowObjectProxyData& row : table.ViewRows()) rows.push_back(Plain(row.ViewCells()));
    return rows;
}

TEST_F(ObjectTypesTest, GetTableReadsTitleHeaderAndRowsAndBuildsTheColumnCache) {
    Rule::ObjectProxy* object =
        MakeTable(TableRecord("T", {"A", "B"}, {{"1", "x"}, {"2"}, {"3", "y", "extra"}}));
    TableObjectProxyData table = TableObjectProxy::GetTable(object);
    EXPECT_EQ(table.GetTitle().str(), "T");
    EXPECT_EQ(Plain(table.GetColumns()), (TextList{"A", "B"}));
    EXPECT_EQ(Cells(table), (std::vector<TextList>{{"1", "x"}, {"2"}, {"3", "y", "extra"}}));

    UStringVector column;
    // The lookup ignores letter case: "b" finds the column "B". Row {"2"} has no second cell and
    // adds nothing, and "extra" lies beyond the header and belongs to no column, which leaves "x"
    // and "y".
    ASSERT_TRUE(table.GetColumn("b", column)) << "the cache is built by GetTable";
    EXPECT_EQ(Plain(column), (TextList{"x", "y"}));
}

TEST_F(ObjectTypesTest, GetTableGivesTheSameRecordFromTheObjectAsFromItsStoredProperties) {
    TableObjectProxyData source = TableRecord("T", {"A", "B"}, {{"x"}, {"y", " Z ", "w"}, {}});
    RowVector rows = source.GetRows();
    rows[1].SetAssocs({5, 5, 9});
    source.SetRows(rows);
    Rule::ObjectProxy* object = MakeTable(source);
    TableObjectProxyData direct = TableObjectProxy::GetTable(object);
    // The stored table is given the very row objects that the first table builds from its record,
    // with title and header repeated as literals. Both ways of reading must then agree on cells,
    // associated objects and column lookups.
    TableObjectProxyData stored = TableObjectProxy::GetTable(
        StoredTable("T", {"A", "B"}, ITableObjectProxy::GetRowsValueFromProxy(object)));

    for (TableObjectProxyData* table : {&direct, &stored}) {
        EXPECT_EQ(table->GetTitle().str(), "T");
        EXPECT_EQ(Plain(table->GetColumns()), (TextList{"A", "B"}));
        EXPECT_EQ(Cells(*table), (std::vector<TextList>{{"x"}, {"y", " Z ", "w"}, {}}));
        EXPECT_EQ(table->ViewRows()[1].GetAssocs(), (AssocVector{5, 5, 9}));
        UStringVector column;
        ASSERT_TRUE(table->GetColumn("B", column));
        // Only the second row reaches column B. The cache gives its cell without the blanks around
        // it, "Z", while the row itself, compared above, still holds " Z ".
        EXPECT_EQ(Plain(column), TextList{"Z"});
    }
}

TEST_F(ObjectTypesTest, GetTableBuildsTheCacheFromTheRowsTheObjectHolds) {
    // A record whose cache was built before its rows changed: the object keeps that record, but
    // what GetTable gives is indexed by the rows.
    TableObjectProxyData source = TableRecord("T", {"A"}, {{"old"}});
    // The order matters: the cache has to be built while the row is still "old". Built after
    // SetRows it would index the new rows, and the test could not tell a rebuilt cache from a kept
    // one.
    source.UpdateTableColumnData();
    source.SetRows(Rows({{"new"}, {"newer"}}));
    TableObjectProxyData table = TableObjectProxy::GetTable(MakeTable(source));
    UStringVector column;
    ASSERT_TRUE(table.GetColumn("A", column));
    EXPECT_EQ(Plain(column), (TextList{"new", "newer"}));
}

TEST_F(ObjectTypesTest, GetTableTurnsEveryRowsElementIntoARowEvenWithTheNullFlagSet) {
    Rule::CompositeObjectProxy* rows = IRowObjectProxy::CreateCompositeObjectProxy(
        1,
        IRowObjectProxy::ValueVector{RowRecord({"a"}, {11}), RowRecord({"b"}), RowRecord({"c"})});
    // The middle row is flagged so that a reader skipping flagged elements would lose "b" and move
    // "c" up by one.
    rows->At(1)->SetNull(true);
    TableObjectProxyData table = TableObjectProxy::GetTable(StoredTable("S", {"A"}, rows));
    EXPECT_EQ(table.GetTitle().str(), "S");
    EXPECT_EQ(Cells(table), (std::vector<TextList>{{"a"}, {"b"}, {"c"}}));
    EXPECT_EQ(table.ViewRows()[0].GetAssocs(), AssocVector{11});
}

TEST_F(ObjectTypesTest, RowsThatAreNoListAreAFailedAssertionAndReadAsNoRows) {
    Rule::ObjectProxy* table = StoredTable("S", {"A"}, nullptr);
    // A string object goes in under the name of the Rows list, so the property is present but is
    // not a list.
    table->StoreChildList(Template::GetRowsPropertyAttributeName(), String("not a list"));
    EXPECT_THROW(ITableObjectProxy::GetRowsValueFromProxy(table), AssertionFailure);
    Diagnostics::CheckingLevelScope unchecked(0);
    EXPECT_EQ(ITableObjectProxy::GetRowsValueFromProxy(table), nullptr);
    // With checking off the missing list reads as no rows, and the rest of the record is still
    // filled, as the title shows.
    const TableObjectProxyData record = TableObjectProxy::GetTable(table);
    EXPECT_EQ(record.GetTitle().str(), "S");
    EXPECT_TRUE(record.ViewRows().empty());
}

TEST_F(ObjectTypesTest, GetTableLeavesNoTemporariesBehind) {
    Rule::ObjectProxy* object = MakeTable(TableRecord("T", {"A"}, {{"1"}, {"2"}, {"3"}}));
    // Rows with stored cells: reading each one asks its implementation for a new entity list.
    std::vector<Rule::ObjectProxy*> rows;
    for (const char* cell : {"1", "2", "3"}) {
        Rule::ObjectProxy* row =
            Rule::Factory::CreateObjectProxy(nullptr, RowObjectProxyTemplate::GetIdentifier());
        row->StoreStrings(RowObjectProxyTemplate::GetCellsPropertyAttributeName(), Texts({cell}));
        rows.push_back(row);
    }
    // The two tables cover both sources of rows: the first builds its list from its record, the
    // second hands out stored row objects whose cells are stored as well.
    Rule::ObjectProxy* stored =
        StoredTable("T", {"A"}, List(RowObjectProxyTemplate::GetIdentifier(), rows));
    for (Rule::ObjectProxy* table : {object, stored}) {
        (void)table->GetTag();
        // The count is taken after the tag has been asked for, so an object that this call may
        // create is not mistaken for one left behind by GetTable.
        const std::size_t live = OM::LiveObjectCount();
        // Three readings must leave the count where it was, so a single object kept per call would
        // already show as a difference of three.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(TableObjectProxy::GetTable(table).ViewRows().size(), 3u);
        EXPECT_EQ(OM::LiveObjectCount(), live);
    }
}

TEST_F(ObjectTypesTest, GetRowsBuildsANewListOfRowObjectsForTheTablesTagOnEveryCall) {
    Rule::ObjectProxy* object = MakeTable(TableRecord("T", {"A"}, {{"1"}, {"2", "3"}}));
    // The cast is unchecked and relies on MakeTable having made a Table object.
    ITableObjectProxy* table = static_cast<ITableObjectProxy*>(object->GetImplementation());
    Rule::CompositeObjectProxy* first = table->GetRows(object);
    Rule::CompositeObjectProxy* second = table->GetRows(object);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetPropertyName(), Template::GetRowsPropertyAttributeName());
    for (Rule::CompositeObjectProxy* list : {first, second}) {
        EXPECT_EQ(list->GetContextTag(), object->GetTag()) << "the table is the list's context";
        std::vector<TextList> rows;
        for (Rule::ObjectProxy* row : list->Elements()) {
            EXPECT_TRUE(row->GetIdentifier() == RowObjectProxyTemplate::GetIdentifier());
            EXPECT_EQ(row->GetContextTag(), object->GetTag());
            rows.push_back(Plain(IRowObjectProxy::GetCellsValueFromProxy(row)));
        }
        EXPECT_EQ(rows, (std::vector<TextList>{{"1"}, {"2", "3"}}));
    }
    // The row objects are new as well, not shared between the two lists, so a change to a row of
    // one list does not reach the other.
    EXPECT_NE(first->At(0), second->At(0));

    // A table without rows gives an empty list, not null, so a caller may ask for its count
    // directly.
    Rule::ObjectProxy* empty = MakeTable(TableRecord("E", {"A"}, {}));
    EXPECT_EQ(ITableObjectProxy::GetRowsValueFromProxy(empty)->Count(), 0u);
}

// A reader of the first rows only is given those, in order; a table whose Rows are stored
// values gives the stored list, all of it.
TEST_F(ObjectTypesTest, TheStartOfTheRowsIsTheFirstRowsAlone) {
    const std::vector<TextList> all{{"1"}, {"2", "3"}, {"4"}};
    Rule::ObjectProxy* object = MakeTable(TableRecord("T", {"A"}, all));
    // The cast to a reference throws if the result is not a list, so a wrong or null result fails
    // the test instead of being read through a bad pointer.
    const auto rows_of = [](Rule::ObjectProxy* list) {
        std::vector<TextList> rows;
        for (Rule::ObjectProxy* row : dynamic_cast<Rule::CompositeObjectProxy&>(*list).Elements()) {
            rows.push_back(Plain(IRowObjectProxy::GetCellsValueFromProxy(row)));
        }
        return rows;
    };
    const UString& name = Template::GetRowsPropertyAttributeName();
    // The counts cover no rows, a part, exactly all three, and more than there are.
    for (const std::size_t count : {0u, 2u, 3u, 5u}) {
        SCOPED_TRACE(count);
        // The count is capped at the three rows, since an iterator beyond the end of the vector
        // would be undefined behaviour; 5 therefore expects all three.
        const std::vector<TextList> first(all.begin(),
                                          all.begin() + std::min<std::size_t>(count, 3));
        EXPECT_EQ(rows_of(object->GetChildObjectProxyStart(name, count)), first);
        Rule::ObjectProxy* stored =
            StoredTable("T", {"A"}, ITableObjectProxy::GetRowsValueFromProxy(object));
        // The count does not shorten a stored list: even with 0 the three rows come back, so a
        // caller that needs an exact number must stop by itself.
        EXPECT_EQ(rows_of(stored->GetChildObjectProxyStart(name, count)), all);
    }
}

// The second number comes from the header and not from the cells: three rows of one cell under
// four columns give "3 X 4". The counts are still given when there are no rows, or neither rows
// nor columns.
TEST_F(ObjectTypesTest, ATableDescribesItselfByItsRowAndColumnCounts) {
    EXPECT_EQ(Describe(MakeTable(TableRecord("T", {"A", "B", "C", "D"}, {{"1"}, {"2"}, {"3"}}))),
              "3 X 4");
    EXPECT_EQ(Describe(MakeTable(TableRecord("T", {"A", "B"}, {}))), "0 X 2");
    EXPECT_EQ(Describe(MakeTable(TableRecord("T", {}, {}))), "0 X 0");
}

// The expected text is in the golden file, whose name also labels the case when it fails.
struct PrintCase {
    const char* golden;
    const char* title;
    TextList header;
    std::vector<TextList> rows;
};

// The cell text is the row's number counted from 1, so a missing or repeated row can be recognised
// in the print-out, and the last of 501 rows reads "501".
std::vector<TextList> NumberedRows(int count) {
    std::vector<TextList> rows;
    for (int i = 1; i <= count; ++i) rows.push_back({std::to_string(i)});
    return rows;
}

TEST_F(ObjectTypesTest, ATablePrintsItsHeaderAndRowsInFieldsOfThirty) {
    const PrintCase cases[] = {
        {"print_example.txt", "T", {"A", "B"}, {{"1", ""}, {"3", "4"}}},
        {"print_no_rows.txt", "Empty", {"A", "B"}, {}},
        // More cells than the header, fewer, a cell of blanks, a cell wider than its field.
        {"print_long_and_short_rows.txt",
         "Ragged",
         {"A", "B"},
         {{"1", "2", "3"}, {"x"}, {"   ", "a cell that is longer than thirty characters"}}},
        {"print_500_rows.txt", "Big", {"N"}, NumberedRows(500)},
        {"print_501_rows_en.txt", "Big", {"N"}, NumberedRows(501)},
    };
    // The last two cases differ by a single row, 500 and 501, to pin the limit at which a
    // print-out starts to carry its message. That message depends on the language, hence the
    // suffix in the last golden name.
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(Print(MakeTable(TableRecord(c.title, c.header, c.rows))), Golden(c.golden));
    }
}

TEST_F(ObjectTypesTest, TheRowLimitMessageOfAPrintOutIsLocalised) {
    System::L10N::SetLanguage("de");
    EXPECT_EQ(Print(MakeTable(TableRecord("Big", {"N"}, NumberedRows(501)))),
              Golden("print_501_rows_de.txt"));
}

TEST_F(ObjectTypesTest, ATableListsARowNumberColumnAndItsRowsCellByCell) {
    Rule::ObjectProxy* object = MakeTable(TableRecord("T", {"A", "B"}, {{"1", ""}, {"3", "4"}}));
    auto section = ListedSection(object);
    ASSERT_NE(section, nullptr);
    // The title follows the object's own name in the key, unlike a filter's key, which is the name
    // alone.
    EXPECT_EQ(section->GetKey().str(), object->GetName().str() + "T");
    EXPECT_EQ(section->GetCaption().str(), "Table: T");
    EXPECT_EQ(GridColumns(*section), (TextList{"Row Number", "A", "B"}));
    // Empty cells are listed as they are; only the row numbers carry a style.
    EXPECT_EQ(GridCells(*section), (TextList{"1|non_bold", "1", "", "2|non_bold", "3", "4"}));
    // The row number is set to the right of its ten-character column while cells start at the
    // left. The empty last cell of row 1 leaves no trailing blanks in the text.
    EXPECT_EQ(InfoWindow::RenderText(*InfoWindow::GetDocument()),
              "Table: T\n"
              "Row Number  A  B\n"
              "         1  1\n"
              "         2  3  4\n");
}

// Under a window's row limit the rows past it are counted, as when each was given.
TEST_F(ObjectTypesTest, ATableListingUnderARowLimitKeepsItsFirstRowsAndCountsTheRest) {
    Rule::ObjectProxy* object = MakeTable(TableRecord("T", {"A"}, {{"1"}, {"2", "3"}, {"4"}}));
    struct Case {
        std::size_t limit;
        TextList cells;
    };
    // The expected cells are the row number followed by the row's own cells. With a limit of 2 the
    // second row gives "2", "2" and "3", although the header has one column, because the limit
    // counts rows and not cells.
    const Case cases[] = {
        {1, {"1|non_bold", "1"}},
        {2, {"1|non_bold", "1", "2|non_bold", "2", "3"}},
        {5, {"1|non_bold", "1", "2|non_bold", "2", "3", "3|non_bold", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        InfoWindow::GetDocument()->SetRowLimit(c.limit);
        auto section = ListedSection(object);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(GridCells(*section), c.cells);
        // The row count includes the dropped rows and stays 3 under each limit; only the dropped
        // count changes, for example 2 under a limit of 1.
        EXPECT_EQ(section->Contents().GetRowCount(), 3u);
        // Taking the smaller value first matters because these are unsigned numbers: under a limit
        // of 5, plain 3 - 5 would wrap to a huge value instead of giving 0.
        EXPECT_EQ(section->Contents().GetDroppedRowCount(), 3 - std::min<std::size_t>(c.limit, 3));
    }
    // The limit belongs to the document and outlasts a section, so it is put back to 0 and the
    // listing is cleared before other code uses the document.
    InfoWindow::GetDocument()->SetRowLimit(0);
    InfoWindow::GetDocument()->Clear();
}

TEST_F(ObjectTypesTest, ATableListingHasNoRowLimitAndLocalisedCaptions) {
    System::L10N::SetLanguage("de");
    // The same 501 rows that bring the limit message in a print-out are all listed here.
    auto section = ListedSection(MakeTable(TableRecord("Big", {"N"}, NumberedRows(501))));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetCaption().str(), "Tabelle: Big");
    EXPECT_EQ(GridColumns(*section), (TextList{"Zeilennummer", "N"}));
    const TextList cells = GridCells(*section);
    // Each row gives two cells, its number and its only value, so the last row starts at index 2 *
    // 500 = 1000. The size is asserted first because the next two checks index into the list.
    ASSERT_EQ(cells.size(), 2u * 501u);
    EXPECT_EQ(cells[1000], "501|non_bold");
    EXPECT_EQ(cells[1001], "501");
}

}  // namespace
}  // namespace Zavrel::Table::Testing
