// The Table Filter object: operator symbols, description, listing and print-out.

#include "ObjectTypesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

// The description is the column, the operator's symbol and the value with one space between each,
// so "Price", "LessThanorEqual" and "10" give "Price <= 10". The table holds the six names that
// have a symbol; note the lower-case "or" in two of them.
TEST_F(ObjectTypesTest, AFilterDescribesItselfWithItsOperatorsSymbol) {
    const struct {
        const char* op;
        const char* description;
    } cases[] = {
        {"Equal", "Price = 10"},       {"NotEqual", "Price != 10"},
        {"LessThan", "Price < 10"},    {"LessThanorEqual", "Price <= 10"},
        {"GreaterThan", "Price > 10"}, {"GreaterThanorEqual", "Price >= 10"},
    };
    for (const auto& c : cases) {
        Rule::ObjectProxy* filter = MakeFilter("Price", c.op, "10");
        EXPECT_EQ(Describe(filter), c.description);
        // The operator property keeps the name, never the symbol.
        EXPECT_EQ(ITableFilterObjectProxy::GetOperatorValueFromProxy(filter).str(), c.op);
    }
}

TEST_F(ObjectTypesTest, AnOperatorOutsideTheVocabularyHasTheEmptySymbol) {
    // Names match exactly: letter case counts.
    for (const char* op : {"equal", "greater", "", "LessThanOrEqual"}) {
        SCOPED_TRACE(op);
        Rule::ObjectProxy* filter = MakeFilter("Price", op, "10");
        // At the default checking level a name without a symbol is a failed assertion. The scope
        // below lowers the level for the rest of this iteration only, so the next operator is
        // again expected to throw.
        EXPECT_THROW(Describe(filter), AssertionFailure);
        Diagnostics::CheckingLevelScope unchecked(0);
        // The empty symbol keeps the spaces on both sides of it, hence two blanks between column
        // and value.
        EXPECT_EQ(Describe(filter), "Price  10");
        EXPECT_EQ(ITableFilterObjectProxy::GetOperatorValueFromProxy(filter).str(), op);
        auto section = ListedSection(filter);
        ASSERT_NE(section, nullptr);
        // The empty symbol still takes up its cell, so the row keeps three cells and the value
        // stays under its own column.
        EXPECT_EQ(GridCells(*section), (TextList{"Price|non_bold", "", "10"}));
    }
    Diagnostics::CheckingLevelScope unchecked(0);
    Rule::ObjectProxy* empty = MakeFilter("", "", "");
    // With all three texts empty, only the two separating spaces are left.
    EXPECT_EQ(Describe(empty), "  ");
    auto section = ListedSection(empty);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(GridCells(*section), (TextList{"|non_bold", "", ""}));
}

TEST_F(ObjectTypesTest, AFilterListsOneRowUnderColumnOperatorAndValue) {
    Rule::ObjectProxy* filter = MakeFilter("Qty", "LessThanorEqual", "5");
    auto section = ListedSection(filter);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetKey(), filter->GetName());
    EXPECT_EQ(section->GetCaption().str(), "Table Filter");
    EXPECT_EQ(GridColumns(*section), (TextList{"Column", "Operator", "Value"}));
    EXPECT_EQ(GridCells(*section), (TextList{"Qty|non_bold", "<=", "5"}));
    EXPECT_EQ(InfoWindow::RenderText(*InfoWindow::GetDocument()),
              "Table Filter\n"
              "Column  Operator  Value\n"
              "Qty     <=        5\n");

    // The same filter is listed again after the language change, so its caption and column names
    // must be looked up when it is listed, not when it is created.
    System::L10N::SetLanguage("de");
    auto german = ListedSection(filter);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->GetCaption().str(), "Tabellenfilter");
    EXPECT_EQ(GridColumns(*german), (TextList{"Spalte", "Operator", "Wert"}));
}

TEST_F(ObjectTypesTest, AFilterPrintsItsTypeNameOnly) {
    EXPECT_EQ(Print(MakeFilter("Qty", "LessThanorEqual", "5")), Golden("print_filter.txt"));
}

// The leading blank in " Equal" puts the operator outside the vocabulary, yet reading the record
// does not throw: only describing or listing needs the symbol.
TEST_F(ObjectTypesTest, GetTableFilterTakesTheTextsUnchanged) {
    const TableFilterObjectProxyData record =
        TableFilterObjectProxy::GetTableFilter(MakeFilter(" Qty ", " Equal", "5 "));
    EXPECT_EQ(record.GetColumn().str(), " Qty ");
    EXPECT_EQ(record.GetOperator().str(), " Equal");
    EXPECT_EQ(record.GetValue().str(), "5 ");
}

TEST_F(ObjectTypesTest, AFilterIsNotRefilledForATag) {
    Rule::ObjectProxy* filter = MakeFilter("Qty", "Equal", "5");
    Rule::IObjectProxy* implementation = filter->GetImplementation();
    EXPECT_THROW(implementation->OnCreateObjectProxy(filter->GetTag()), AssertionFailure);
    Diagnostics::CheckingLevelScope unchecked(0);
    // With checking off the call returns and must leave the value the filter already holds.
    implementation->OnCreateObjectProxy(filter->GetTag());
    EXPECT_EQ(Describe(filter), "Qty = 5");
}

}  // namespace
}  // namespace Zavrel::Table::Testing
