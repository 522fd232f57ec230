// The Row and Column objects: associated entities, descriptions, print-outs and listings.

#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/rule/Factory.hpp>

#include "ObjectTypesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

// The row tests use this fixture because some of them declare CAD entities through static calls,
// and these must not remain for the next test. The column tests below declare none and use
// ObjectTypesTest directly. Both make objects with the Make helpers, read them back as records,
// and compare descriptions, print-outs and listed sections with literals or golden files.
class RowObjectTest : public ObjectTypesTest {
protected:
    // The entities go first, while the base fixture is still set up; its own clean-up runs last.
    void TearDown() override {
        CAD::IEntityObjectProxy::ClearAll();
        ObjectTypesTest::TearDown();
    }
};

TEST_F(RowObjectTest, AssociatedObjectsAreEntityObjectsForTheRowsTagInTheRecordsOrder) {
    CAD::IEntityObjectProxy::Declare(501, "Wall");
    CAD::IEntityObjectProxy::Declare(502, "Door");
    // Duplicates stay, and a tag that names no entity is carried along.
    Rule::ObjectProxy* row = MakeRow(RowRecord({"a"}, {502, 501, 502, 777}));
    Rule::CompositeObjectProxy* list = IRowObjectProxy::GetAssociatedObjectsValueFromProxy(row);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetContextTag(), row->GetTag());
    // The tags come back as 502, 501, 502, 777: not sorted, with the second 502 kept and the
    // undeclared 777 still in place.
    EXPECT_EQ(CAD::IEntityObjectProxy::GetEntityTags(list), (Rule::TagVector{502, 501, 502, 777}));
    // For a declared entity the list holds the very object that Find returns, not a copy.
    EXPECT_EQ(list->At(0), CAD::IEntityObjectProxy::Find(502));

    const RowObjectProxyData record = RowObjectProxy::GetRow(row);
    EXPECT_EQ(Plain(record.ViewCells()), TextList{"a"});
    EXPECT_EQ(record.GetAssocs(), (AssocVector{502, 501, 502, 777}));
    // A second request builds a new list, so the pointer differs although the row has not changed.
    EXPECT_NE(IRowObjectProxy::GetAssociatedObjectsValueFromProxy(row), list);
}

TEST_F(RowObjectTest, GetRowReadsStoredValuesBeforeTheRowsOwnRecord) {
    // The host makes this row without a record, so the cells and tags read below can only come
    // from the two values stored on it.
    Rule::ObjectProxy* row =
        Rule::Factory::CreateObjectProxy(nullptr, RowObjectProxyTemplate::GetIdentifier());
    row->StoreStrings(RowObjectProxyTemplate::GetCellsPropertyAttributeName(), Texts({"s", "t"}));
    row->StoreChildList(RowObjectProxyTemplate::GetAssociatedObjectsPropertyAttributeName(),
                        CAD::IEntityObjectProxy::CreateCompositeObjectProxy(0, {42, 43}));
    const RowObjectProxyData record = RowObjectProxy::GetRow(row);
    EXPECT_EQ(Plain(record.ViewCells()), (TextList{"s", "t"}));
    EXPECT_EQ(record.GetAssocs(), (AssocVector{42, 43}));
}

TEST_F(RowObjectTest, ARowWithoutAssociatedObjectsGivesAnEmptyList) {
    Rule::ObjectProxy* row = MakeRow(RowRecord({"a", "b"}));
    Rule::CompositeObjectProxy* list = IRowObjectProxy::GetAssociatedObjectsValueFromProxy(row);
    // A row without associated objects still answers with a list, so callers can count it without
    // a null check.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 0u);
    EXPECT_TRUE(RowObjectProxy::GetRow(row).GetAssocs().empty());
}

TEST_F(RowObjectTest, ARowDescribesItselfByItsCellsAndAlwaysPrintsTheSameText) {
    // The cells are joined with a comma and a space, without trimming or skipping: "", " x " and
    // "" become ",  x , ". The print-out, in contrast, is compared with one and the same file for
    // all four rows.
    const struct {
        TextList cells;
        const char* description;
    } cases[] = {
        {{}, ""},
        {{"a"}, "a"},
        {{"a", "b", "c"}, "a, b, c"},
        {{"", " x ", ""}, ",  x , "},
    };
    for (const auto& c : cases) {
        Rule::ObjectProxy* row = MakeRow(RowRecord(c.cells));
        EXPECT_EQ(Describe(row), c.description);
        EXPECT_EQ(Print(row), Golden("print_row.txt"));
    }
}

TEST_F(RowObjectTest, ARowListsItsCellsInOneSectionWithoutColumns) {
    Rule::ObjectProxy* row = MakeRow(RowRecord({"1", "", "x"}));
    auto section = ListedSection(row);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetKey(), row->GetName());
    EXPECT_EQ(section->GetCaption().str(), "Row");
    EXPECT_TRUE(GridColumns(*section).empty());
    // An empty cell keeps its place and its style, hence "|non_bold"; in the rendered text it
    // becomes a blank line.
    EXPECT_EQ(GridCells(*section), (TextList{"1|non_bold", "|non_bold", "x|non_bold"}));
    EXPECT_EQ(InfoWindow::RenderText(*InfoWindow::GetDocument()), "Row\n1\n\nx\n");

    // The caption follows the language set when the row is listed. ListedSection clears the
    // document first, so the English section is not counted, and TearDown sets the language back.
    System::L10N::SetLanguage("de");
    auto empty = ListedSection(MakeRow(RowRecord({})));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetCaption().str(), "Zeile");
    EXPECT_TRUE(GridCells(*empty).empty());
}

TEST_F(ObjectTypesTest, GetColumnReadsTheHeaderAndCells) {
    // The spaces around the header and the empty cell in the middle must survive unchanged.
    const ColumnObjectProxyData record =
        ColumnObjectProxy::GetColumn(MakeColumn(" Qty ", {"1", "", "3"}));
    EXPECT_EQ(record.GetHeader().str(), " Qty ");
    EXPECT_EQ(Plain(record.ViewCells()), (TextList{"1", "", "3"}));
}

TEST_F(ObjectTypesTest, AColumnDescribesAndPrintsItsHeaderOnly) {
    Rule::ObjectProxy* column = MakeColumn("Qty", {"1", "2"});
    EXPECT_EQ(Describe(column), "Qty");
    EXPECT_EQ(Print(column), Golden("print_column_qty.txt"));

    // An empty header is not replaced by a default; the print-out simply ends after the space.
    Rule::ObjectProxy* unnamed = MakeColumn("", {"1"});
    EXPECT_EQ(Describe(unnamed), "");
    EXPECT_EQ(Print(unnamed), "Table Column ");
}

TEST_F(ObjectTypesTest, AColumnListsItsCellsUnderItsHeader) {
    Rule::ObjectProxy* column = MakeColumn("Qty", {"1", "", "3"});
    auto section = ListedSection(column);
    ASSERT_NE(section, nullptr);
    // The key is the object's name followed by the header, so with the empty header below it is
    // the name alone.
    EXPECT_EQ(section->GetKey().str(), column->GetName().str() + "Qty");
    EXPECT_EQ(section->GetCaption().str(), "Column: Qty");
    EXPECT_TRUE(GridColumns(*section).empty());
    EXPECT_EQ(GridCells(*section), (TextList{"1|non_bold", "|non_bold", "3|non_bold"}));
    EXPECT_EQ(InfoWindow::RenderText(*InfoWindow::GetDocument()), "Column: Qty\n1\n\n3\n");

    System::L10N::SetLanguage("de");
    Rule::ObjectProxy* unnamed = MakeColumn("", {});
    auto german = ListedSection(unnamed);
    ASSERT_NE(german, nullptr);
    // The colon and space stay even though no header follows them.
    EXPECT_EQ(german->GetCaption().str(), "Spalte: ");
    EXPECT_EQ(german->GetKey(), unnamed->GetName());
}

}  // namespace
}  // namespace Zavrel::Table::Testing
