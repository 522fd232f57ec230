// Add Column and Add Row: the extended copy of a table, the input left as it was.

#include "NodeTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using Testing::PrintTo;

using AC = AddColumnNodeTemplate;
using AR = AddRowNodeTemplate;

// Runs the two extending nodes on short table literals and compares the resulting table, written
// back as lines, with an expected literal. A case struct holds the texts, the helpers of NodeTest
// turn them into host objects, and Run returns the outcome from which the output table is read.
// Both parameterised tests also compare the input with its literal after the run, so a node that
// wrote into its input would fail. Two plain tests cover what a table literal cannot express:
// assocs on existing rows and the null flag of a list element.
struct ColumnSpec {
    const char* header;
    const char* cells;
};

struct AddColumnCase {
    const char* name;
    const char* table;
    std::vector<ColumnSpec> columns;
    // A line ending in a comma has an empty last cell: "3," is a row of two cells, 3 and an empty
    // one.
    const char* expected;
};

class AddColumn : public NodeTest, public ::testing::WithParamInterface<AddColumnCase> {};

// Columns take effect in list order, and an added row is first filled with empty cells up to the
// header width reached so far. In TwoColumnsGrowWithTheRunningWidth, b2 needs a second row with
// one empty cell before it, for A; c3 needs a third row with two, for A and B.
TEST_P(AddColumn, AppendsColumnsAndGrowsRowsWithTheRunningWidth) {
    const AddColumnCase& c = GetParam();
    Rule::ObjectProxy* input = Table(c.table, "Parts");
    std::vector<Rule::ObjectProxy*> columns;
    for (const ColumnSpec& column : c.columns)
        columns.push_back(Column(column.header, column.cells));
    Rule::ObjectProxy* list = Columns(columns);

    const NodeOutcome outcome = Run(
        AC::GetIdentifier(), {{AC::GetTableInputName(), input}, {AC::GetColumnInputName(), list}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_TRUE(outcome.output_added);
    Rule::ObjectProxy* table = outcome.Output(AC::GetUpdatedTableOutputName());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LinesOf(table), c.expected);
    EXPECT_EQ(TitleOf(table), "Parts");
    EXPECT_EQ(LinesOf(input), c.table);                 // the input object is not changed
    EXPECT_EQ(table->GetContextTag(), list->GetTag());  // "Column" sorts before "Table"
    EXPECT_TRUE(LogLines().empty());
}

// Existing rows are not padded before a cell is appended: in ExistingRowsKeepTheirOwnWidth the
// one-cell row takes x as its second cell, under B rather than C, and the three-cell row takes y
// as its fourth, beyond the header.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddColumn,
    ::testing::Values(
        AddColumnCase{"AsManyCellsAsRows", "A\n1\n2", {{"B", "x,y"}}, "A,B\n1,x\n2,y"},
        AddColumnCase{
            "FewerCellsThanRows", "A\n1\n2\n3\n4\n5", {{"B", "x,y"}}, "A,B\n1,x\n2,y\n3,\n4,\n5,"},
        AddColumnCase{"MoreCellsThanRows",
                      "A,B,C\n1,2,3\n4,5,6",
                      {{"D", "a,b,c,d,e"}},
                      "A,B,C,D\n1,2,3,a\n4,5,6,b\n,,,c\n,,,d\n,,,e"},
        AddColumnCase{"TwoColumnsGrowWithTheRunningWidth",
                      "A\n1",
                      {{"B", "b1,b2"}, {"C", "c1,c2,c3"}},
                      "A,B,C\n1,b1,c1\n,b2,c2\n,,c3"},
        AddColumnCase{
            "DuplicateAndEmptyHeadersAreAccepted", "A\n1", {{"A", "2"}, {"", "3"}}, "A,A,\n1,2,3"},
        AddColumnCase{"ExistingRowsKeepTheirOwnWidth",
                      "A,B\n1\n1,2,3",
                      {{"C", "x,y"}},
                      "A,B,C\n1,x\n1,2,3,y"},
        AddColumnCase{"NoColumnsGivesACopy", "A\n1", {}, "A\n1"}),
    PlovdexTest::NameByName());

// Row literals carry no assocs, so they are set on a copy of the rows, which is put back before
// the object is made. Two cells meet one row here: the extended row keeps 5 and 6, and the row
// added for y has none.
TEST_F(NodeTest, AddColumnKeepsTheAssocsOfExistingRows) {
    TableObjectProxyData record = TableRecord("A\n1");
    RowVector rows = record.GetRows();
    rows[0].SetAssocs({5, 6});
    record.SetRows(rows);
    const NodeOutcome outcome =
        Run(AC::GetIdentifier(),
            {{AC::GetTableInputName(), ITableObjectProxy::CreateObjectProxy(0, record)},
             {AC::GetColumnInputName(), Columns({Column("B", "x,y")})}});
    const RowVector result =
        TableObjectProxy::GetTable(outcome.Output(AC::GetUpdatedTableOutputName())).GetRows();
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].GetAssocs(), AssocVector({5, 6}));
    EXPECT_TRUE(result[1].GetAssocs().empty());
}

// Unlike Construct Table and Construct Row, the extending nodes take every list element: one
// with its null flag set still brings its column or row.
TEST_F(NodeTest, AddColumnAndAddRowTakeNullFlaggedElementsToo) {
    NodeOutcome outcome =
        Run(AC::GetIdentifier(),
            {{AC::GetTableInputName(), Table("A\n1")},
             {AC::GetColumnInputName(), Columns({Nulled(Column("B", "x")), Column("C", "y")})}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_EQ(LinesOf(outcome.Output(AC::GetUpdatedTableOutputName())), "A,B,C\n1,x,y");

    outcome = Run(AR::GetIdentifier(), {{AR::GetTableInputName(), Table("A,B\n1,2")},
                                        {AR::GetRowInputName(), Rows({Nulled(Row("x,y"))})}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_EQ(LinesOf(outcome.Output(AR::GetModifiedTableOutputName())), "A,B\n1,2\nx,y");
}

struct AddRowCase {
    const char* name;
    const char* table;
    std::vector<const char*> rows;
    const char* expected;
};

class AddRow : public NodeTest, public ::testing::WithParamInterface<AddRowCase> {};

TEST_P(AddRow, AppendsRowsFittedToTheHeader) {
    const AddRowCase& c = GetParam();
    Rule::ObjectProxy* input = Table(c.table, "Parts");
    std::vector<Rule::ObjectProxy*> rows;
    // The doubled tag shows that assocs are carried over as a list, with duplicates kept.
    for (const char* cells : c.rows) rows.push_back(Row(cells, {3, 3}));
    Rule::ObjectProxy* list = Rows(rows);

    const NodeOutcome outcome =
        Run(AR::GetIdentifier(), {{AR::GetTableInputName(), input}, {AR::GetRowInputName(), list}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    Rule::ObjectProxy* table = outcome.Output(AR::GetModifiedTableOutputName());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LinesOf(table), c.expected);
    EXPECT_EQ(TitleOf(table), "Parts");
    EXPECT_EQ(LinesOf(input), c.table);
    EXPECT_EQ(table->GetContextTag(), list->GetTag());  // "Row" sorts before "Table"
    const RowVector result = TableObjectProxy::GetTable(table).GetRows();
    const std::size_t existing = TableRecord(c.table).ViewRows().size();
    // Rows from the table literal have no assocs, so the check starts after them: with one
    // existing row and one added, only index 1 is visited. If nothing was added, the loop does not
    // run.
    for (std::size_t r = existing; r < result.size(); ++r) {
        EXPECT_EQ(result[r].GetAssocs(), AssocVector({3, 3})) << "row " << r;
    }
    EXPECT_TRUE(LogLines().empty());
}

// Fitting applies to the new rows alone: under A,B the row x,y,z loses z, and under A,B,C a row
// without cells becomes three empty ones, printed as two commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddRow,
    ::testing::Values(
        AddRowCase{"LongerRowIsCut", "A,B\n1,2", {"x,y,z"}, "A,B\n1,2\nx,y"},
        AddRowCase{"ShorterRowIsPadded", "A,B,C", {"x", ""}, "A,B,C\nx,,\n,,"},
        AddRowCase{"ExistingRowsAreNotTouched", "A,B\n1\n1,2,3", {"x,y"}, "A,B\n1\n1,2,3\nx,y"},
        AddRowCase{"NoRowsGivesACopy", "A\n1", {}, "A\n1"}),
    PlovdexTest::NameByName());

}  // namespace
}  // namespace Zavrel::Table::Testing
