// Apply Filter, Get Cell, Get Row and Group By.

#include "NodeTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using Testing::PrintTo;

using AF = ApplyFilterNodeTemplate;
using GC = GetCellNodeTemplate;
using GR = GetRowNodeTemplate;
using GB = GroupByNodeTemplate;

using Texts = std::vector<std::string>;

// Feeds small comma-separated tables to the nodes through Run and checks the NodeOutcome that
// comes back, with its outputs, port errors and warnings, and the log lines. The parameterised
// suites keep inputs and expected results in case structs, while single tests cover context tags,
// repeated use of one table, the order of reports and translated messages. Inputs whose tag is
// compared later are made before Run and kept in a variable. A node's result lists carry the
// helper's tag, which ExpectHelperContext checks, but tables take the tag of an input and a row
// keeps that of its table.
class QueryNodesTest : public NodeTest {
protected:
    /// Lists made for the execution helper, as every list result of these nodes is.
    static void ExpectHelperContext(const NodeOutcome& outcome, const UString& port) {
        // The pointer is null when the port has no output. ASSERT_NE then leaves this helper only,
        // so the calling test runs on with its remaining checks.
        const Rule::ObjectProxy* list = outcome.Output(port);
        ASSERT_NE(list, nullptr) << port.str();
        EXPECT_EQ(list->GetContextTag(), outcome.helper_tag) << port.str();
    }
};

// ---- Apply Filter

struct FilterSpec {
    const char* column;
    const char* op;
    const char* value;
};

struct ApplyFilterCase {
    const char* name;
    const char* table;
    // Applied from first to last, each to the rows the one before it left.
    std::vector<FilterSpec> filters;
    std::vector<const char*> columns;
    const char* expected;  // lines of the filtered table
    // Counted from 1, without the header line. In OneFilter the cells 3, 7, 9 filtered by "greater
    // than 5" give {2, 3}.
    std::vector<int> row_numbers;
    // Column by column, and in row order within each column. For bolt,3 and nut,7 with the names "
    // part ", "QTY", "Price", "Qty" this is bolt, nut, 3, 7, 3, 7: blanks and letter case in a
    // name don't matter, an unknown name adds nothing, and a repeated name repeats its cells.
    Texts cells;
};

class ApplyFilter : public QueryNodesTest, public ::testing::WithParamInterface<ApplyFilterCase> {};

// The quantities 3, 7, 9, 8 are deliberately not ascending, so a result in row order (washer 9,
// screw 8) can be told from one in sorted order (8, 9).
constexpr const char* kParts = "Part,Qty\nbolt,3\nnut,7\nwasher,9\nscrew,8";

// Runs once per case. Every case must succeed without any report, so a filter on an unknown column
// counts as a filter that selects no rows, not as an error.
TEST_P(ApplyFilter, KeepsTheRowsEveryFilterSelects) {
    const ApplyFilterCase& c = GetParam();
    std::vector<Rule::ObjectProxy*> filters;
    // The order of the list matters to the expected row numbers, since these refer to the rows the
    // last filter was given.
    for (const FilterSpec& f : c.filters) filters.push_back(Filter(f.column, f.op, f.value));
    Rule::ObjectProxy* filterList = Filters(filters);
    // With no names in the case this makes an empty list that is still passed as an input, unlike
    // leaving the input out.
    UStringVector columns(c.columns.begin(), c.columns.end());
    Rule::ObjectProxy* columnList = Strings(columns);

    const NodeOutcome outcome =
        Run(AF::GetIdentifier(), {{AF::GetTableInputName(), Table(c.table, "Stock")},
                                  {AF::GetFilterInputName(), filterList},
                                  {AF::GetColumnInputName(), columnList}});
    // Fatal, because the checks below read outputs that a failed run need not have.
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_TRUE(outcome.output_added);
    EXPECT_TRUE(outcome.port_errors.empty());
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_TRUE(LogLines().empty());

    Rule::ObjectProxy* table = outcome.Output(AF::GetFilteredTableOutputName());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LinesOf(table), c.expected);
    EXPECT_EQ(TitleOf(table), "Stock");
    // The column list is handed over last and is empty in some cases, yet its tag is the one
    // expected. The order of the input names decides, not the order of passing or the contents.
    EXPECT_EQ(table->GetContextTag(), columnList->GetTag());  // "Column" sorts first
    EXPECT_EQ(IntegersOf(outcome.OutputList(AF::GetIndiciesOutputName())), c.row_numbers);
    EXPECT_EQ(TextsOf(outcome.OutputList(AF::GetCellsOutputName())), c.cells);
    ExpectHelperContext(outcome, AF::GetIndiciesOutputName());
    ExpectHelperContext(outcome, AF::GetCellsOutputName());
}

// The two-filter cases show how numbers shift. "Greater than 5" leaves nut, washer, screw, so
// washer is row 2 although it is the third row of kParts. "At least 7" leaves the same three, and
// "less than 9" then keeps the first and third, giving {1, 3}. In the range cases 1e999 is not
// less than 1e999, as both are infinite, so 3 alone remains. With "greater than 0", -1e999 falls
// out as negative infinity and 1e-400, too small for a double, does not count as above zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyFilter,
    ::testing::Values(
        ApplyFilterCase{"OneFilter",
                        "Qty\n3\n7\n9",
                        {{"Qty", "GreaterThan", "5"}},
                        {},
                        "Qty\n7\n9",
                        {2, 3},
                        {}},
        // Row numbers count within the rows the last filter was applied to.
        ApplyFilterCase{"RowNumbersAmongTheRowsLeft",
                        kParts,
                        {{"Qty", "GreaterThan", "5"}, {"Part", "Equal", "washer"}},
                        {},
                        "Part,Qty\nwasher,9",
                        {2},
                        {}},
        ApplyFilterCase{"FiltersCombineInOrder",
                        kParts,
                        {{"Qty", "GreaterThanorEqual", "7"}, {"Qty", "LessThan", "9"}},
                        {"Part"},
                        "Part,Qty\nnut,7\nscrew,8",
                        {1, 3},
                        {"nut", "screw"}},
        ApplyFilterCase{"UnknownColumnKeepsTheHeaderOnly",
                        kParts,
                        {{"Price", "Equal", "3"}},
                        {"Part"},
                        "Part,Qty",
                        {},
                        {}},
        ApplyFilterCase{
            "EqualWithoutMatch", kParts, {{"Part", "Equal", "rivet"}}, {}, "Part,Qty", {}, {}},
        ApplyFilterCase{"CellsOfNamedColumnsInListOrder",
                        kParts,
                        {{"Qty", "LessThanorEqual", "7"}},
                        {" part ", "QTY", "Price", "Qty"},
                        "Part,Qty\nbolt,3\nnut,7",
                        {1, 2},
                        {"bolt", "nut", "3", "7", "3", "7"}},
        // Numbers beyond the range of a double read as infinities: nothing is raised.
        ApplyFilterCase{"ValueBeyondDoubleRange",
                        "Qty\n3\n1e999",
                        {{"Qty", "LessThan", "1e999"}},
                        {},
                        "Qty\n3",
                        {1},
                        {}},
        ApplyFilterCase{"CellBeyondDoubleRange",
                        "Qty\n3\n-1e999\n1e-400",
                        {{"Qty", "GreaterThan", "0"}},
                        {"Qty"},
                        "Qty\n3",
                        {1},
                        {"3"}}),
    PlovdexTest::NameByName());

// Each node reads the table object's own record for its work and lets its index go afterwards;
// a later node reading the same object, on the same column or another, gets its own answer.
TEST_F(QueryNodesTest, NodesReadingOneTableInTurnEachGetTheirOwnAnswer) {
    // One object serves all four runs. A fresh table per run would not show whether one node's
    // work disturbs the next.
    Rule::ObjectProxy* table = Table(kParts);
    // The columns go Qty, Part, Qty, so an index left over from another column, or from an earlier
    // run on the same one, would give wrong rows. Part is compared as text: bolt and nut sort
    // before "o", screw and washer after it.
    const struct {
        const char* column;
        const char* op;
        const char* value;
        const char* expected;
    } turns[] = {{"Qty", "GreaterThan", "7", "Part,Qty\nwasher,9\nscrew,8"},
                 {"Part", "LessThan", "o", "Part,Qty\nbolt,3\nnut,7"},
                 {"Qty", "LessThan", "8", "Part,Qty\nbolt,3\nnut,7"}};
    for (const auto& turn : turns) {
        const NodeOutcome outcome =
            Run(AF::GetIdentifier(),
                {{AF::GetTableInputName(), table},
                 {AF::GetFilterInputName(), Filters({Filter(turn.column, turn.op, turn.value)})}});
        ASSERT_TRUE(outcome.succeeded) << outcome.failure;
        EXPECT_EQ(LinesOf(outcome.Output(AF::GetFilteredTableOutputName())), turn.expected)
            << turn.column << " " << turn.op << " " << turn.value;
    }
    const NodeOutcome grouped =
        Run(GB::GetIdentifier(),
            {{GB::GetTableInputName(), table}, {GB::GetColumnInputName(), String("Qty")}});
    ASSERT_TRUE(grouped.succeeded) << grouped.failure;
    // Group By lists the values in ascending order, 8 before 9, although the row with 9 comes
    // first in the table.
    EXPECT_EQ(TextsOf(grouped.OutputList(GB::GetValueOutputName())), (Texts{"3", "7", "8", "9"}));
    // The shared table must still have all its rows in their first order, since the nodes hand on
    // results without changing their input.
    EXPECT_EQ(LinesOf(table), "Part,Qty\nbolt,3\nnut,7\nwasher,9\nscrew,8");
}

// Had the flagged filter been applied, bolt alone would be left and "greater than 8" would then
// select nothing.
TEST_F(QueryNodesTest, ApplyFilterIgnoresNullFlaggedFilters) {
    const NodeOutcome outcome = Run(
        AF::GetIdentifier(),
        {{AF::GetTableInputName(), Table(kParts)},
         {AF::GetFilterInputName(),
          Filters({Nulled(Filter("Part", "Equal", "bolt")), Filter("Qty", "GreaterThan", "8")})}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_EQ(LinesOf(outcome.Output(AF::GetFilteredTableOutputName())), "Part,Qty\nwasher,9");
    // Washer is the third row of the whole table, so the skipped filter did not narrow the rows
    // being counted either.
    EXPECT_EQ(IntegersOf(outcome.OutputList(AF::GetIndiciesOutputName())), std::vector<int>{3});
}

// The column input is left out altogether here, which makes the filter list the first input by
// name.
TEST_F(QueryNodesTest, ApplyFilterTakesTheContextOfTheFilterListWithoutColumnNames) {
    Rule::ObjectProxy* filters = Filters({Filter("Qty", "Equal", "3")});
    const NodeOutcome outcome = Run(AF::GetIdentifier(), {{AF::GetTableInputName(), Table(kParts)},
                                                          {AF::GetFilterInputName(), filters}});
    Rule::ObjectProxy* table = outcome.Output(AF::GetFilteredTableOutputName());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetContextTag(), filters->GetTag());
    EXPECT_TRUE(TextsOf(outcome.OutputList(AF::GetCellsOutputName())).empty());
}

TEST_F(QueryNodesTest, ApplyFilterWithoutAFilterOutputsNoTableAndEmptyLists) {
    // A list holding nothing but null-flagged filters must behave like an empty one.
    for (Rule::CompositeObjectProxy* filters :
         {Filters({}), Filters({Nulled(Filter("Part", "Equal", "bolt"))})}) {
        const NodeOutcome outcome =
            Run(AF::GetIdentifier(), {{AF::GetTableInputName(), Table(kParts)},
                                      {AF::GetFilterInputName(), filters},
                                      {AF::GetColumnInputName(), Strings({"Part"})}});
        ASSERT_TRUE(outcome.succeeded) << outcome.failure;
        EXPECT_TRUE(outcome.output_added);
        // Having no filter to apply does not mean that all rows pass: the table output stays
        // absent. The two lists are still output, empty even though a column is named.
        EXPECT_EQ(outcome.Output(AF::GetFilteredTableOutputName()), nullptr);
        EXPECT_TRUE(IntegersOf(outcome.OutputList(AF::GetIndiciesOutputName())).empty());
        EXPECT_TRUE(TextsOf(outcome.OutputList(AF::GetCellsOutputName())).empty());
        ExpectHelperContext(outcome, AF::GetIndiciesOutputName());
    }
}

// ---- Get Cell

struct GetCellCase {
    const char* name;
    const char* table;
    const char* column;
    // Counted from 1, so 0 is already out of range.
    int row;
    const char* cell;  // null: no output
};

class GetCell : public QueryNodesTest, public ::testing::WithParamInterface<GetCellCase> {};

TEST_P(GetCell, FindsTheCellOrOutputsNothingAndStillSucceeds) {
    const GetCellCase& c = GetParam();
    const NodeOutcome outcome =
        Run(GC::GetIdentifier(), {{GC::GetTableInputName(), Table(c.table)},
                                  {GC::GetColumnInputName(), String(c.column)},
                                  {GC::GetRowInputName(), Integer(c.row)}});
    // A cell that is not found is no failure of the node. Get Row differs here: it fails for a row
    // number out of range.
    EXPECT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_TRUE(outcome.port_errors.empty());
    EXPECT_TRUE(outcome.warnings.empty());
    // Null and the empty text are different expectations. ShortRow expects "", a cell that is
    // output and empty, while null stands for no output at all and one log line.
    if (c.cell == nullptr) {
        EXPECT_FALSE(outcome.output_added);
        EXPECT_TRUE(outcome.outputs.empty());
        EXPECT_EQ(LogLines(), Texts{FailureLine("Get Cell", "GetCell")});
    } else {
        EXPECT_TRUE(outcome.output_added);
        Rule::ObjectProxy* cell = outcome.Output(GC::GetCellOutputName());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetStringProperty(
                      Rule::StringObjectProxyTemplate::GetValuePropertyAttributeName()),
                  c.cell);
        // The cell is an object made for the helper, whereas Get Row hands on an object that
        // belongs to the table.
        EXPECT_EQ(cell->GetContextTag(), outcome.helper_tag);
        EXPECT_TRUE(LogLines().empty());
    }
}

// Four different cells, so that a mistaken row or column shows in the result.
constexpr const char* kGrid = "A,B\n1,2\n3,4";

// A named array because two suites run these cases, one for each way of reading a table. Blanks
// are treated unevenly: the header " B " is trimmed and matches "B", but the requested name " B"
// is taken as it stands and matches nothing.
const GetCellCase kGetCellCases[] = {
    GetCellCase{"FirstRowSecondColumn", kGrid, "B", 1, "2"},
    GetCellCase{"LastRow", kGrid, "A", 2, "3"},
    GetCellCase{"HeaderIsTrimmed", "A, B \n1,2", "B", 1, "2"},
    GetCellCase{"NameIsNotTrimmed", kGrid, " B", 1, nullptr},
    GetCellCase{"LetterCaseCounts", kGrid, "b", 1, nullptr},
    GetCellCase{"UnknownColumn", kGrid, "C", 1, nullptr},
    GetCellCase{"RowZero", kGrid, "A", 0, nullptr},
    GetCellCase{"NegativeRow", kGrid, "A", -1, nullptr},
    GetCellCase{"OnePastTheLastRow", kGrid, "A", 3, nullptr},
    // A row shorter than the header has the empty text at the missing cell.
    GetCellCase{"ShortRow", "A,B,C\n1\n1,2,3", "C", 1, ""}};

INSTANTIATE_TEST_SUITE_P(Cases, GetCell, ::testing::ValuesIn(kGetCellCases),
                         PlovdexTest::NameByName());

// A Table object that answers from stored values (as one brought back from saved results does)
// is read through its Rows list and Header; one that answers from its record is read from the
// record. Both find the same cell.
class GetCellFromStoredValues : public GetCell {};

// GoogleTest registers TEST_P bodies by suite name, so deriving from GetCell reuses its parameter
// type without running its test again.
TEST_P(GetCellFromStoredValues, FindsWhatTheRecordGives) {
    const GetCellCase& c = GetParam();
    Rule::ObjectProxy* table = Table(c.table);
    // Storing a property makes the table answer from stored values, so this has to come before
    // Run.
    table->StoreString(TableObjectProxyTemplate::GetTitlePropertyAttributeName(), "");
    const NodeOutcome outcome =
        Run(GC::GetIdentifier(), {{GC::GetTableInputName(), table},
                                  {GC::GetColumnInputName(), String(c.column)},
                                  {GC::GetRowInputName(), Integer(c.row)}});
    EXPECT_TRUE(outcome.succeeded) << outcome.failure;
    Rule::ObjectProxy* cell = outcome.Output(GC::GetCellOutputName());
    if (c.cell == nullptr) {
        EXPECT_EQ(cell, nullptr);
    } else {
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetStringProperty(
                      Rule::StringObjectProxyTemplate::GetValuePropertyAttributeName()),
                  c.cell);
    }
}

// Both ways of reading are held to the same array, so a case added there is tested on both.
INSTANTIATE_TEST_SUITE_P(Cases, GetCellFromStoredValues, ::testing::ValuesIn(kGetCellCases),
                         PlovdexTest::NameByName());

TEST_F(QueryNodesTest, GetCellFailureWritesNoLogLineAtCheckingLevelZero) {
    // Has to be in force during Run. The same kind of failure, an unknown column, writes one log
    // line in the GetCell cases.
    Diagnostics::CheckingLevelScope quiet(0);
    const NodeOutcome outcome = Run(GC::GetIdentifier(), {{GC::GetTableInputName(), Table(kGrid)},
                                                          {GC::GetColumnInputName(), String("Z")},
                                                          {GC::GetRowInputName(), Integer(1)}});
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_TRUE(LogLines().empty());
}

// ---- Get Row

TEST_F(QueryNodesTest, GetRowOutputsTheVeryRowObjectOfTheTable) {
    Rule::ObjectProxy* table = Table(kGrid);
    // Kept in a variable so that its tag differs recognisably from the table's when the row's
    // context is checked.
    Rule::ObjectProxy* number = Integer(2);
    const NodeOutcome outcome = Run(GR::GetIdentifier(), {{GR::GetTableInputName(), table},
                                                          {GR::GetRowNumberInputName(), number}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    Rule::ObjectProxy* row = outcome.Output(GR::GetRowOutputName());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(RowObjectProxy::GetRow(row).GetCells(), Cells("3,4"));
    // The table made its Row objects for itself; a copy by the node would carry the context of
    // the node's first input, the row number.
    EXPECT_EQ(row->GetContextTag(), table->GetTag());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(QueryNodesTest, GetRowOfATableAnsweringFromStoredValuesIsTheRowOfItsList) {
    Rule::ObjectProxy* table = Table(kGrid);
    table->StoreString(TableObjectProxyTemplate::GetTitlePropertyAttributeName(), "");
    const NodeOutcome outcome =
        Run(GR::GetIdentifier(),
            {{GR::GetTableInputName(), table}, {GR::GetRowNumberInputName(), Integer(1)}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    Rule::ObjectProxy* row = outcome.Output(GR::GetRowOutputName());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(RowObjectProxy::GetRow(row).GetCells(), Cells("1,2"));
    // The row has the table's tag on this path too, so its context does not depend on how the
    // table answers.
    EXPECT_EQ(row->GetContextTag(), table->GetTag());
}

class GetRowOutOfRange : public QueryNodesTest, public ::testing::WithParamInterface<int> {};

TEST_P(GetRowOutOfRange, ReportsOnTheRowNumberPortAndFails) {
    const NodeOutcome outcome =
        Run(GR::GetIdentifier(), {{GR::GetTableInputName(), Table(kGrid)},
                                  {GR::GetRowNumberInputName(), Integer(GetParam())}});
    EXPECT_FALSE(outcome.succeeded);
    // The node refuses the number by itself. An assertion that the host reports would leave a text
    // in failure.
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_FALSE(outcome.output_added);
    // Fatal, because at() below throws when the port has no entry.
    ASSERT_EQ(outcome.port_errors.size(), 1u);
    EXPECT_EQ(outcome.port_errors.at(GR::GetRowNumberInputName().str()),
              "The row number is out of range.");
    EXPECT_EQ(LogLines(), Texts{FailureLine("Get Row", "GetRow")});
}

// kGrid has rows 1 and 2, so 0 and 3 are the nearest numbers outside the range on either side.
INSTANTIATE_TEST_SUITE_P(Cases, GetRowOutOfRange, ::testing::Values(0, -1, 3));

// The log sees the failure line once the port already carries its error.
TEST_F(QueryNodesTest, GetRowReportsOnItsPortBeforeTheLogLine) {
    // Built by hand instead of through Run, because the log sink has to look into the helper while
    // the node is still executing.
    Rule::NodeExecution execution(GR::GetIdentifier());
    execution.SetInput(GR::GetTableInputName(), Table(kGrid));
    execution.SetInput(GR::GetRowNumberInputName(), Integer(9));
    // Gets one entry per log line, so the expected {1} says two things: one line was written, and
    // one port error was already there.
    std::vector<std::size_t> errorsAtLogLine;
    Diagnostics::LogSink previous = Diagnostics::SetLogSink([&](std::string_view) {
        errorsAtLogLine.push_back(execution.GetHelper()->GetPortValidationErrors().size());
    });
    Rule::ExecuteNode(execution);
    // The lambda refers to locals of this test, so the former sink must be back before they go out
    // of scope.
    Diagnostics::SetLogSink(previous);
    EXPECT_EQ(errorsAtLogLine, std::vector<std::size_t>{1});
}

TEST_F(QueryNodesTest, GetRowMessageIsLocalised) {
    System::L10N::SetLanguage("de");
    const NodeOutcome outcome =
        Run(GR::GetIdentifier(),
            {{GR::GetTableInputName(), Table(kGrid)}, {GR::GetRowNumberInputName(), Integer(0)}});
    // The bytes are UTF-8. The literal is split after \x9F because the following "e" is a
    // hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(outcome.port_errors.at(GR::GetRowNumberInputName().str()),
              "Die Zeilennummer liegt au\xC3\x9F"
              "erhalb des g\xC3\xBCltigen Bereichs.");
}

// ---- Group By

struct GroupByCase {
    const char* name;
    const char* column;
    Texts tables;  // lines of each group's table
    // In the order of the tables, so the first value belongs to the first table.
    Texts values;
};

class GroupBy : public QueryNodesTest, public ::testing::WithParamInterface<GroupByCase> {};

// Rows 1 and 3 hold "a" and " A " and fall into one group, so blanks around a value and its letter
// case don't separate groups. The grouped row still keeps its cell as " A ".
TEST_P(GroupBy, MakesOneTablePerValue) {
    const GroupByCase& c = GetParam();
    Rule::ObjectProxy* column = String(c.column);
    const NodeOutcome outcome =
        Run(GB::GetIdentifier(),
            {{GB::GetTableInputName(), Table("Part,Color\np1,a\np2,b\np3, A ", "Paint")},
             {GB::GetColumnInputName(), column}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_TRUE(outcome.output_added);
    EXPECT_TRUE(outcome.port_errors.empty());
    EXPECT_TRUE(LogLines().empty());

    const Rule::CompositeObjectProxy* tables = outcome.OutputList(GB::GetGroupedTablesOutputName());
    // An unknown column gives an empty list, not an absent one. The loop below then adds nothing,
    // which matches the empty expectation.
    ASSERT_NE(tables, nullptr);
    Texts lines;
    for (Rule::ObjectProxy* table : tables->Elements()) {
        lines.push_back(LinesOf(table));
        EXPECT_EQ(TitleOf(table), "Paint");
        EXPECT_EQ(table->GetContextTag(), column->GetTag());  // "Column" sorts before "Table"
    }
    EXPECT_EQ(lines, c.tables);
    EXPECT_EQ(TextsOf(outcome.OutputList(GB::GetValueOutputName())), c.values);
    // The lists and their elements differ in context: the lists belong to the helper, the tables
    // inside to the column input.
    ExpectHelperContext(outcome, GB::GetGroupedTablesOutputName());
    ExpectHelperContext(outcome, GB::GetValueOutputName());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupBy,
    ::testing::Values(GroupByCase{"EqualValuesShareATable",
                                  "Color",
                                  {"Part,Color\np1,a\np3, A ", "Part,Color\np2,b"},
                                  {"a", "b"}},
                      GroupByCase{"NameInOtherLetterCase",
                                  "COLOR",
                                  {"Part,Color\np1,a\np3, A ", "Part,Color\np2,b"},
                                  {"a", "b"}},
                      // Unlike Apply Filter, Group By does not trim the name.
                      GroupByCase{"NameWithLeadingBlank", " Color", {}, {}},
                      GroupByCase{"UnknownColumn", "Size", {}, {}}),
    PlovdexTest::NameByName());

}  // namespace
}  // namespace Zavrel::Table::Testing
