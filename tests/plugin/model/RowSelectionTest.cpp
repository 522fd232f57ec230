// Row selection by filter: whether a column compares as numbers or as text, what each operator
// selects, and what it answers.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <set>
#include <string>

#include "TableLiterals.hpp"

namespace Zavrel::Table {
namespace {

using Testing::BuiltColumn;
using Testing::BuiltTable;
using Testing::CaseName;
using Testing::IndexState;
using Testing::kIndexStates;
using Testing::Prepare;
using Testing::Rows;
using Testing::Texts;

using Cells = std::vector<std::optional<std::string>>;
using Selected = std::set<int>;
// Marks a row that has no cell in the column at all. This differs from an empty or blank cell,
// which does take part in comparisons: an empty value equals a blank cell but not a missing one.
constexpr std::optional<std::string> kNoCell = std::nullopt;

// The order is fixed: OperatorCase lists its expected selections by the same index, and the test
// takes index 0 to be Equal. The spelling, including the small "or", must be exact, since an
// unknown operator selects nothing.
constexpr std::array<const char*, 6> kOperators = {
    "Equal", "NotEqual", "LessThan", "LessThanorEqual", "GreaterThan", "GreaterThanorEqual"};

// Holds the answer and the selected rows together, because an empty selection can come with either
// true or false and the tests have to tell the two apart.
struct Selection {
    bool result;
    Selected rows;
    bool operator==(const Selection&) const = default;
};

void PrintTo(const Selection& s, std::ostream* os) {
    *os << (s.result ? "true {" : "false {");
    for (int row : s.rows) *os << ' ' << row;
    *os << " }";
}

// Starts from an empty selection on every call, so the rows returned come from this call alone.
// Copying them into an ordered set makes the comparison independent of the order in which they
// were reported.
Selection Select(TableObjectProxyData& table, int rowCount, const char* column, const char* op,
                 const std::string& value) {
    RowSelection selection;
    const bool result =
        table.GetRowsForColumnValue(rowCount, column, op, UString(value), selection);
    return {result, Selected(selection.begin(), selection.end())};
}

// One column ("Qty") and one value under all six operators, in the order of kOperators.
struct OperatorCase {
    const char* name;
    Cells cells;
    std::string value;
    // One set of row numbers per operator. For cells 5, 5.0, 50e-1, 6 and the value 5.00, the
    // first three are the same number, so Equal gives {0, 1, 2}, NotEqual and GreaterThan {3},
    // LessThan nothing, LessThanorEqual {0, 1, 2} and GreaterThanorEqual all four.
    std::array<Selected, 6> expected;
};

void PrintTo(const OperatorCase& c, std::ostream* os) { *os << c.name; }

class EveryOperator : public ::testing::TestWithParam<OperatorCase> {};

// Numbers are compared only if the value and the column's cells all read as numbers; otherwise
// everything is compared as text. With cells 1, nan, 3 and the value 2, the nan forces text: "1"
// sorts before "2" while "3" and "nan" sort after it, so LessThan gives {0} and GreaterThan {1,
// 2}.
TEST_P(EveryOperator, SelectsTheRowsOfItsRange) {
    const OperatorCase& c = GetParam();
    // Rows without a cell are counted too, because NotEqual selects from all rows below this
    // count. In TextIgnoresLetterCase, row 3 has no cell: it appears under NotEqual and under no
    // other operator.
    const int rowCount = static_cast<int>(c.cells.size());
    for (const IndexState state : kIndexStates) {
        for (std::size_t k = 0; k < kOperators.size(); ++k) {
            // A new table for every operator and state keeps one selection from altering the index
            // that the next one reads, so each check really starts in the state it names.
            TableObjectProxyData table = BuiltColumn(c.cells);
            Prepare(table, "Qty", state);
            // Only Equal reports an empty selection, as false.
            const bool result = k != 0 || !c.expected[k].empty();
            EXPECT_EQ(Select(table, rowCount, "Qty", kOperators[k], c.value),
                      (Selection{result, c.expected[k]}))
                << kOperators[k] << ' ' << c.value << " index state " << static_cast<int>(state);
        }
    }
}

// Expected selections are listed as: Equal, NotEqual, LessThan, LessThanorEqual, GreaterThan,
// GreaterThanorEqual.
INSTANTIATE_TEST_SUITE_P(
    RowSelection, EveryOperator,
    ::testing::Values(
        OperatorCase{"NumbersAtTheBoundary",
                     {"1", "2", "3"},
                     "2",
                     {{{1}, {0, 2}, {0}, {0, 1}, {2}, {1, 2}}}},
        // As text 10 and 100 sort before 9; as numbers they are greater.
        OperatorCase{
            "NumericColumn", {"10", "9", "100"}, "9", {{{1}, {0, 2}, {}, {1}, {0, 2}, {0, 1, 2}}}},
        OperatorCase{"OneTextCellTurnsTheColumnToText",
                     {"10", "9", "100", "n/a"},
                     "9",
                     {{{1}, {0, 2, 3}, {0, 2}, {0, 1, 2}, {3}, {1, 3}}}},
        OperatorCase{"ABlankCellTurnsTheColumnToText",
                     {"10", "", "100"},
                     "9",
                     {{{}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {}, {}}}},
        OperatorCase{"ATextValueTurnsTheColumnToText",
                     {"1", "2", "10"},
                     "x2",
                     {{{}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {}, {}}}},
        OperatorCase{"EqualNumbersInOtherForms",
                     {"5", "5.0", "50e-1", "6"},
                     "5.00",
                     {{{0, 1, 2}, {3}, {}, {0, 1, 2}, {3}, {0, 1, 2, 3}}}},
        OperatorCase{"TextAfterTheNumberIsIgnored",
                     {"12 kg", "3", "40"},
                     "12",
                     {{{0}, {1, 2}, {1}, {0, 1}, {2}, {0, 2}}}},
        OperatorCase{"LeadingBlanksOfANumericValueAreSkipped",
                     {"5", "7"},
                     "  5",
                     {{{0}, {1}, {}, {0}, {1}, {0, 1}}}},
        OperatorCase{"TextIgnoresLetterCase",
                     {"Red", "RED", "blue", kNoCell},
                     "red",
                     {{{0, 1}, {2, 3}, {2}, {0, 1, 2}, {}, {0, 1}}}},
        // The value is not trimmed, while the cells are: " red" orders before every cell.
        OperatorCase{"ATextValueIsNotTrimmed",
                     {"Red", " red "},
                     " red",
                     {{{}, {0, 1}, {}, {}, {0, 1}, {0, 1}}}},
        OperatorCase{"EmptyValueMatchesBlankCells",
                     {"a", "  ", "", "b"},
                     "",
                     {{{1, 2}, {0, 3}, {}, {1, 2}, {0, 3}, {0, 1, 2, 3}}}},
        OperatorCase{"ValueThatNoCellHas", {"1", "3"}, "2", {{{}, {0, 1}, {0}, {0}, {1}, {1}}}},
        OperatorCase{"RowsWithoutACellOnlyForNotEqual",
                     {kNoCell, "4", kNoCell},
                     "4",
                     {{{1}, {0, 2}, {}, {1}, {}, {1}}}},
        OperatorCase{"ColumnWithoutCells", {kNoCell, kNoCell}, "1", {{{}, {0, 1}, {}, {}, {}, {}}}},
        // Out of range: strtod's value, never an exception. 1e999 is infinity, 1e-999 zero.
        OperatorCase{"InfiniteValue",
                     {"1", "inf", "-1e999", "1e999"},
                     "1e999",
                     {{{1, 3}, {0, 2}, {0, 2}, {0, 1, 2, 3}, {}, {1, 3}}}},
        OperatorCase{"MinusInfiniteValue",
                     {"1", "-inf", "1e999"},
                     "-1e999",
                     {{{1}, {0, 2}, {}, {1}, {0, 2}, {0, 1, 2}}}},
        OperatorCase{"UnderflowReadsAsZero",
                     {"0", "1e-999", "-1", "1e-310"},
                     "1e-999",
                     {{{0, 1}, {2, 3}, {2}, {0, 1, 2}, {3}, {0, 1, 3}}}},
        // A subnormal is a number like any other (std::stod would throw on it).
        OperatorCase{"SubnormalValue",
                     {"0", "1e-310", "1"},
                     "1e-310",
                     {{{1}, {0, 2}, {0}, {0, 1}, {2}, {1, 2}}}},
        // NaN has no place in an order: a NaN cell or value means compare as text.
        OperatorCase{"NanCellComparesAsText",
                     {"1", "nan", "3"},
                     "2",
                     {{{}, {0, 1, 2}, {0}, {0}, {1, 2}, {1, 2}}}},
        OperatorCase{"NanValueComparesAsText",
                     {"1", "2", "NaN"},
                     "nan",
                     {{{2}, {0, 1}, {0, 1}, {0, 1, 2}, {}, {2}}}},
        OperatorCase{"InfIsANumber",
                     {"inf", "5", "-INF"},
                     "6",
                     {{{}, {0, 1, 2}, {1, 2}, {1, 2}, {0}, {0}}}}),
    CaseName);

TEST(RowSelection, TheColumnNameIsTrimmedAndItsCaseIgnored) {
    TableObjectProxyData table = BuiltColumn({"1", "2"});
    // Blanks and a tab around the name and different letter case still find "Qty". Only the column
    // name is treated so kindly: operators must match exactly, and a text value is not trimmed.
    EXPECT_EQ(Select(table, 2, " qTY\t", "Equal", "2"), (Selection{true, {1}}));
}

// False for all six operators, NotEqual included. A missing column is not treated as one whose
// rows merely lack a cell; that would make NotEqual answer true and select row 0.
TEST(RowSelection, UnknownColumnOrUnbuiltCacheSelectsNothing) {
    TableObjectProxyData table = BuiltColumn({"1"});
    TableObjectProxyData unbuilt("T", Texts({"Qty"}), Rows({{"1"}}));
    for (const char* op : kOperators) {
        EXPECT_EQ(Select(table, 1, "Nope", op, "1"), (Selection{false, {}})) << op;
        EXPECT_EQ(Select(unbuilt, 1, "Qty", op, "1"), (Selection{false, {}})) << op;
    }
}

TEST(RowSelection, UnknownOperatorSelectsNothingAndAnswersTrue) {
    TableObjectProxyData table = BuiltColumn({"1", "a"});
    // Operators are matched byte for byte, so a different case or a trailing blank makes them
    // unknown. Both values below do occur in the column, so the empty result is due to the
    // operator and not to a value without a match.
    for (const char* op : {"equal", "EQUAL", "Equal ", "Like", ""}) {
        EXPECT_EQ(Select(table, 2, "Qty", op, "1"), (Selection{true, {}})) << op;
        EXPECT_EQ(Select(table, 2, "Qty", op, "a"), (Selection{true, {}})) << op;
    }
}

TEST(RowSelection, NotEqualTakesTheRowCountAsItsUniverse) {
    TableObjectProxyData table = BuiltColumn({"1", "2", "3"});
    // A count of zero or less leaves no rows to choose from, though the column holds two cells
    // that differ from "2". The answer is still true, since only Equal reports an empty selection
    // as false.
    EXPECT_EQ(Select(table, 0, "Qty", "NotEqual", "2"), (Selection{true, {}}));
    EXPECT_EQ(Select(table, -5, "Qty", "NotEqual", "2"), (Selection{true, {}}));
    // The count may exceed the three rows of the table. Rows 3 and 4 have no cell and so count as
    // not equal; only row 1, which holds "2", is left out.
    EXPECT_EQ(Select(table, 5, "Qty", "NotEqual", "2"), (Selection{true, {0, 2, 3, 4}}));
}

TEST(RowSelection, TheDecisionIsMadeForEachCall) {
    // All four calls use the same table, so a choice between numbers and text that was remembered
    // from one call would spoil a later one.
    TableObjectProxyData table = BuiltColumn({"10", "9", "100"});
    EXPECT_EQ(Select(table, 3, "Qty", "LessThan", "50"), (Selection{true, {0, 1}}));
    // A number followed by other text is read as that number, so this compares with 50 and keeps
    // 100 out, just as the plain "50" does.
    EXPECT_EQ(Select(table, 3, "Qty", "LessThan", "50 apples"), (Selection{true, {0, 1}}));
    // "apples" does not begin with a number, so the cells are compared as text. Digits sort before
    // letters, which brings row 2 (100) into the selection as well.
    EXPECT_EQ(Select(table, 3, "Qty", "LessThan", "apples"), (Selection{true, {0, 1, 2}}));
    // Back to numbers after a text comparison: row 2 must drop out again, whatever the previous
    // call did to the column's index.
    EXPECT_EQ(Select(table, 3, "Qty", "LessThan", "50"), (Selection{true, {0, 1}}));
}

TEST(RowSelection, FindsTheLeftmostOfCaseEqualHeaders) {
    // The two columns hold the same texts in opposite rows, so the selected row shows which one
    // was used: row 0 for "Code", row 1 for "CODE".
    TableObjectProxyData table = BuiltTable({"Code", "CODE"}, {{"a", "b"}, {"b", "a"}});
    EXPECT_EQ(Select(table, 2, "code", "Equal", "a"), (Selection{true, {0}}));
}

}  // namespace
}  // namespace Zavrel::Table
