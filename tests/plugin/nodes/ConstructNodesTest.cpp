// Construct Table, Construct Row, Construct Column and Construct Filter.

#include <zavrel/cad/IEntityObjectProxy.hpp>

#include "NodeTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using Testing::PrintTo;

using CT = ConstructTableNodeTemplate;

// Runs the four constructing nodes on literals and reads the made object back through its record
// or value getters. Construct Table is tested in two stages: a fault in the header must give one
// port error and no output, and with a valid header the rows are fitted to it and null-flagged
// ones dropped. Whole tables are compared as lines, while assocs and context tags are checked
// apart, since lines do not show them. Construct Row, Construct Column and Construct Filter must
// carry their texts over unchanged.
class ConstructNodesTest : public NodeTest {};

// ---- Construct Table: header validation

struct HeaderCase {
    const char* name;
    UStringVector header;
    const char* error;  // null: valid
};

class ConstructTableHeader : public ConstructNodesTest,
                             public ::testing::WithParamInterface<HeaderCase> {};

// These are the English texts, so the cases rely on the language being English; the fixture's
// TearDown sets it back after a test that changed it.
constexpr const char* kNotUnique = "Table Header column strings are required to be unique.";
constexpr const char* kEmpty = "Table Header column strings cannot be empty.";

TEST_P(ConstructTableHeader, AcceptsOrReportsOnTheHeaderPort) {
    const HeaderCase& c = GetParam();
    const NodeOutcome outcome =
        Run(CT::GetIdentifier(), {{CT::GetHeaderInputName(), Strings(c.header)},
                                  {CT::GetRowsInputName(), Rows({Row("1,2,3")})}});
    if (c.error == nullptr) {
        EXPECT_TRUE(outcome.succeeded) << outcome.failure;
        EXPECT_TRUE(outcome.port_errors.empty());
        EXPECT_EQ(TableObjectProxy::GetTable(outcome.Output(CT::GetTableOutputName())).GetColumns(),
                  c.header);
    } else {
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_FALSE(outcome.output_added);
        EXPECT_TRUE(outcome.outputs.empty());
        // One entry even when the header has two faults: A,,B,A repeats A and also has an empty
        // name, yet only the uniqueness message is reported.
        ASSERT_EQ(outcome.port_errors.size(), 1u);
        EXPECT_EQ(outcome.port_errors.at(CT::GetHeaderInputName().str()), c.error);
    }
    // The header check stops the node before its build step: never a log line.
    EXPECT_TRUE(LogLines().empty());
}

// Cells keeps empty parts when it splits: "A,," gives A and two empty names, which clash with each
// other, while "A,,B" gives a single empty name, which passes the uniqueness test and fails the
// emptiness test.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstructTableHeader,
    ::testing::Values(
        HeaderCase{"Distinct", Cells("A,B"), nullptr},
        HeaderCase{"BlankNamesAreNotEmpty", Cells(" ,B"), nullptr},
        HeaderCase{"EmptyHeaderIsValid", {}, nullptr},
        HeaderCase{"LetterCaseKeepsNamesApart", Cells("Name,name"), nullptr},
        HeaderCase{"Duplicate", Cells("A,B,A"), kNotUnique},
        HeaderCase{"UniquenessIsTestedBeforeEmptiness", Cells("A,,B,A"), kNotUnique},
        HeaderCase{"TwoEmptyNamesAreDuplicates", Cells("A,,"), kNotUnique},
        // Canonically equivalent spellings of é collate equal, though their bytes differ.
        HeaderCase{"CollationDecidesEquality",
                   {UString("caf\xC3\xA9"), UString("cafe\xCC\x81")},
                   kNotUnique},
        HeaderCase{"OneEmptyName", Cells("A,,B"), kEmpty}),
    PlovdexTest::NameByName());

// Only the header is given, since its check needs neither title nor rows. The German setting must
// not reach later tests, and TearDown ends it.
TEST_F(ConstructNodesTest, ConstructTableMessageIsLocalised) {
    System::L10N::SetLanguage("de");
    const NodeOutcome outcome =
        Run(CT::GetIdentifier(), {{CT::GetHeaderInputName(), Strings(Cells("A,A"))}});
    EXPECT_EQ(outcome.port_errors.at(CT::GetHeaderInputName().str()),
              "Die Spaltennamen im Tabellenkopf m\xC3\xBCssen eindeutig sein.");
}

// ---- Construct Table: rows, title, context

TEST_F(ConstructNodesTest, ConstructTableFitsRowsToTheHeaderAndKeepsTheirAssocs) {
    Rule::ObjectProxy* header = Strings(Cells("A,B,C"));
    Rule::ObjectProxy* title = String("Parts");
    const NodeOutcome outcome =
        Run(CT::GetIdentifier(),
            {{CT::GetTitleInputName(), title},
             {CT::GetHeaderInputName(), header},
             {CT::GetRowsInputName(), Rows({Row("1,2,3,4,5", {7}), Nulled(Row("skipped")),
                                            Row("x", {8, 8}), Row(""), Row("p,q,r")})}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_TRUE(outcome.output_added);
    Rule::ObjectProxy* table = outcome.Output(CT::GetTableOutputName());
    ASSERT_NE(table, nullptr);
    // Five list elements give four rows: 1,2,3,4,5 is cut to the header's three cells, the flagged
    // row leaves no gap, x gains two empty cells, and the row without cells gains three.
    EXPECT_EQ(LinesOf(table), "A,B,C\n1,2,3\nx,,\n,,\np,q,r");
    EXPECT_EQ(TitleOf(table), "Parts");

    const RowVector rows = TableObjectProxy::GetTable(table).GetRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].GetAssocs(), AssocVector({7}));
    // Index 1 is the third list element, because the flagged one before it was dropped. Assocs
    // stay with their own row, and 8 is kept twice.
    EXPECT_EQ(rows[1].GetAssocs(), AssocVector({8, 8}));
    EXPECT_TRUE(rows[2].GetAssocs().empty());

    // "Header" sorts first among the inputs, though the template declares Title first.
    EXPECT_EQ(table->GetContextTag(), header->GetTag());
    // Backs up the check above, which would prove nothing if title and header had the same tag.
    EXPECT_NE(table->GetContextTag(), title->GetTag());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ConstructNodesTest, ConstructTableWithoutOptionalInputsHasNoTitleAndNoRows) {
    const NodeOutcome outcome =
        Run(CT::GetIdentifier(), {{CT::GetHeaderInputName(), Strings(Cells("A,B"))}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    Rule::ObjectProxy* table = outcome.Output(CT::GetTableOutputName());
    // Lines puts a newline before each row, so a text without one means a table with no rows at
    // all, not one with an empty row.
    EXPECT_EQ(LinesOf(table), "A,B");
    EXPECT_EQ(TitleOf(table), "");
}

TEST_F(ConstructNodesTest, ConstructTableWithEmptyHeaderEmptiesEveryRow) {
    const NodeOutcome outcome =
        Run(CT::GetIdentifier(), {{CT::GetHeaderInputName(), Strings({})},
                                  {CT::GetRowsInputName(), Rows({Row("a,b"), Row("c")})}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    // The header line is empty, and the two newlines are two rows: rows are kept though no column
    // is left to hold a, b or c.
    EXPECT_EQ(LinesOf(outcome.Output(CT::GetTableOutputName())), "\n\n");
}

// ---- Construct Row

TEST_F(ConstructNodesTest, ConstructRowTakesNonZeroTagsInOrderWithDuplicates) {
    using CR = ConstructRowNodeTemplate;
    Rule::ObjectProxy* bolt = CAD::IEntityObjectProxy::Declare(9001, "Bolt");
    Rule::ObjectProxy* note = String("note");
    // An entity object standing for no entity reports the tag 0.
    auto* nothing =
        new Rule::ObjectProxy(CAD::EntityObjectProxyTemplate::GetIdentifier(), nullptr, 0);
    nothing->SetHostEntity(0, "nothing");
    Rule::ObjectProxy* cells = Strings(Cells("a,b"));

    // The object list is given an empty identifier rather than one element type, as it holds both
    // entity objects and strings.
    const NodeOutcome outcome =
        Run(CR::GetIdentifier(),
            {{CR::GetCellsInputName(), cells},
             {CR::GetObjectInputName(),
              List(Rule::Identifier(), {bolt, note, Nulled(String("gone")), nothing, bolt})}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    Rule::ObjectProxy* row = outcome.Output(CR::GetRowOutputName());
    ASSERT_NE(row, nullptr);
    const RowObjectProxyData record = RowObjectProxy::GetRow(row);
    EXPECT_EQ(record.GetCells(), Cells("a,b"));
    // Five objects leave three tags: the flagged string and the object with tag 0 add nothing,
    // while the second bolt adds 9001 again, in its place after the note.
    EXPECT_EQ(record.GetAssocs(), AssocVector({9001, note->GetTag(), 9001}));
    EXPECT_EQ(row->GetContextTag(), cells->GetTag());
    EXPECT_TRUE(LogLines().empty());
    CAD::IEntityObjectProxy::ClearAll();
}

TEST_F(ConstructNodesTest, ConstructRowWithoutObjectsOrCells) {
    using CR = ConstructRowNodeTemplate;
    // An empty cell list still counts as a given input, so the node succeeds; the object input is
    // left out altogether.
    const NodeOutcome outcome = Run(CR::GetIdentifier(), {{CR::GetCellsInputName(), Strings({})}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    const RowObjectProxyData record =
        RowObjectProxy::GetRow(outcome.Output(CR::GetRowOutputName()));
    EXPECT_TRUE(record.GetCells().empty());
    EXPECT_TRUE(record.GetAssocs().empty());
}

// ---- Construct Column

TEST_F(ConstructNodesTest, ConstructColumnWithAndWithoutCells) {
    using CC = ConstructColumnNodeTemplate;
    Rule::ObjectProxy* header = String("Qty");
    Rule::ObjectProxy* cells = Strings(Cells("1,,3"));
    NodeOutcome outcome = Run(CC::GetIdentifier(), {{CC::GetHeaderInputName(), header},
                                                    {CC::GetCellsInputName(), cells}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    Rule::ObjectProxy* column = outcome.Output(CC::GetColumnOutputName());
    EXPECT_EQ(IColumnObjectProxy::GetHeaderValueFromProxy(column), "Qty");
    // The empty middle cell must survive, since dropping it would move 3 up from the third row to
    // the second.
    EXPECT_EQ(IColumnObjectProxy::GetCellsValueFromProxy(column), Cells("1,,3"));
    EXPECT_EQ(column->GetContextTag(), cells->GetTag());  // "Cells" < "Header"

    // The same header object serves a second run, now without cells. The column comes out empty,
    // and its context tag falls back to the header, the only input left.
    outcome = Run(CC::GetIdentifier(), {{CC::GetHeaderInputName(), header}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    column = outcome.Output(CC::GetColumnOutputName());
    EXPECT_EQ(IColumnObjectProxy::GetHeaderValueFromProxy(column), "Qty");
    EXPECT_TRUE(IColumnObjectProxy::GetCellsValueFromProxy(column).empty());
    EXPECT_EQ(column->GetContextTag(), header->GetTag());
}

// ---- Construct Filter

TEST_F(ConstructNodesTest, ConstructFilterCarriesAnyTextsUnchanged) {
    using CF = ConstructFilterNodeTemplate;
    Rule::ObjectProxy* column = String(" Qty ");
    // The column is listed last here, yet the context tag checked below is the column's, so the
    // order within this call does not decide it.
    const NodeOutcome outcome =
        Run(CF::GetIdentifier(), {{CF::GetValueInputName(), String("")},
                                  {CF::GetOperatorInputName(), String("equal")},
                                  {CF::GetColumnInputName(), column}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    Rule::ObjectProxy* filter = outcome.Output(CF::GetFilterOutputName());
    ASSERT_NE(filter, nullptr);
    // The blanks around Qty belong to the text and must come back untrimmed; likewise the empty
    // value below is a given text, not an absent input.
    EXPECT_EQ(ITableFilterObjectProxy::GetColumnValueFromProxy(filter), " Qty ");
    EXPECT_EQ(ITableFilterObjectProxy::GetOperatorValueFromProxy(filter), "equal");
    EXPECT_EQ(ITableFilterObjectProxy::GetValueValueFromProxy(filter), "");
    EXPECT_EQ(filter->GetContextTag(), column->GetTag());
    EXPECT_TRUE(LogLines().empty());
}

}  // namespace
}  // namespace Zavrel::Table::Testing
