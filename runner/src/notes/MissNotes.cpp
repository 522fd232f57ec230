/*
 * Explains why a node gave nothing by repeating its lookup on the same inputs. MissNotes picks the
 * checker for the node's kind, and each checker rebuilds the table's facts and tests the row
 * number or column name against them. The letter-case rule passed to Find and to Miss must be the
 * same within a check, or the explanation would not fit the test.
 */
#include <zavrel/rule/Templates.hpp>

#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"
#include "notes/TableFacts.hpp"
#include "report/ObjectDescription.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using namespace Table;

// A clause to be set into a longer sentence after "since", so it has neither a capital nor a full
// stop.
std::string RowCount(const TableFacts& facts) {
    return facts.rows == 0
               ? Text("plovdex-run::NoRows", "the table has no rows")
               : Text("plovdex-run::RowsNumbered", "the table has %1 rows, numbered from 1",
                      {std::to_string(facts.rows)});
}

// Rows count from 1: in a table of 3 rows, 1 and 3 are in range, 0 and 4 are not. Testing for less
// than 1 first keeps a negative number from turning into a huge unsigned one in the cast.
bool OutOfRange(const TableFacts& facts, int row) {
    return row < 1 || static_cast<std::size_t>(row) > facts.rows;
}

void GetCellNotes(const NodeRun& run, NoteList& notes) {
    if (run.Result().output_added) return;
    const std::optional<TableFacts> facts =
        TableFacts::Of(run.Input(GetCellNodeTemplate::GetTableInputName()));
    const std::optional<std::string> column = run.String(GetCellNodeTemplate::GetColumnInputName());
    const std::optional<int> row = run.Integer(GetCellNodeTemplate::GetRowInputName());
    // Without all three inputs there is nothing to compare, so no cause is given.
    if (!facts || !column || !row) return;
    // The row is tested first, so when both row and column are wrong only the row is told.
    if (OutOfRange(*facts, *row)) {
        notes.Say("plovdex-run::NoteCellRowOutOfRange",
                  "no cell was given out: row %1 is out of range, since %2",
                  {std::to_string(*row), RowCount(*facts)});
    } else if (!facts->Find(*column, ColumnLookup::Exact)) {
        notes.Say("plovdex-run::NoteCellNoColumn", "no cell was given out: %1",
                  {facts->Miss(*column, ColumnLookup::Exact)});
    }
}

void GetRowNotes(const NodeRun& run, NoteList& notes) {
    if (run.Result().result) return;
    const std::optional<TableFacts> facts =
        TableFacts::Of(run.Input(GetRowNodeTemplate::GetTableInputName()));
    const std::optional<int> row = run.Integer(GetRowNodeTemplate::GetRowNumberInputName());
    if (facts && row && OutOfRange(*facts, *row)) {
        notes.Say("plovdex-run::NoteRowOutOfRange", "row %1 is out of range, since %2",
                  {std::to_string(*row), RowCount(*facts)});
    }
}

void GroupByNotes(const NodeRun& run, NoteList& notes) {
    const std::optional<TableFacts> facts =
        TableFacts::Of(run.Input(GroupByNodeTemplate::GetTableInputName()));
    const std::optional<std::string> column = run.String(GroupByNodeTemplate::GetColumnInputName());
    // Letter case is ignored here, unlike for Get Cell: "AGE" finds a column "age" and brings no
    // note.
    if (facts && column && !facts->Find(*column, ColumnLookup::IgnoringCase)) {
        notes.Say("plovdex-run::NoteGroupNoColumn", "no groups were made: %1",
                  {facts->Miss(*column, ColumnLookup::IgnoringCase)});
    }
}

void ApplyFilterNotes(const NodeRun& run, NoteList& notes) {
    const std::vector<Rule::ObjectProxy*> filters =
        run.Objects(ApplyFilterNodeTemplate::GetFilterInputName());
    // Objects has already left out null-flagged filters, so a list of nothing else counts as empty
    // too. This comes before the table is looked at, because the note holds whatever the table is.
    if (filters.empty()) {
        notes.Say("plovdex-run::NoteNoFilter",
                  "the Filter list holds no filter, so no filtered table was made");
        return;
    }
    const std::optional<TableFacts> facts =
        TableFacts::Of(run.Input(ApplyFilterNodeTemplate::GetTableInputName()));
    if (!facts) return;
    // The number shown counts the filters that Objects kept: in a list of a null-flagged filter
    // and then a real one, the real one is filter 1.
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const std::string column = FilterColumn(filters[i]);
        if (facts->Find(column, ColumnLookup::IgnoringCaseTrimmed)) continue;
        notes.Say("plovdex-run::NoteFilterNoColumn",
                  "filter %1 (%2) selects no row, so neither does the node: %3",
                  {std::to_string(i + 1), DescribeObject(filters[i]),
                   facts->Miss(column, ColumnLookup::IgnoringCaseTrimmed)});
    }
    // These names only choose what the Cells output holds, so a miss here is told apart from a
    // filter that selects no row.
    for (const std::string& column : run.Strings(ApplyFilterNodeTemplate::GetColumnInputName())) {
        if (facts->Find(column, ColumnLookup::IgnoringCaseTrimmed)) continue;
        notes.Say("plovdex-run::NoteCellsNoColumn", "the Cells output has nothing of %1: %2",
                  {Quoted(Shown(column)), facts->Miss(column, ColumnLookup::IgnoringCaseTrimmed)});
    }
}

}  // namespace

void MissNotes(const NodeRun& run, NoteList& notes) {
    if (run.IsKind(GetCellNodeTemplate::GetIdentifier())) {
        GetCellNotes(run, notes);
    } else if (run.IsKind(GetRowNodeTemplate::GetIdentifier())) {
        GetRowNotes(run, notes);
    } else if (run.IsKind(GroupByNodeTemplate::GetIdentifier())) {
        GroupByNotes(run, notes);
    } else if (run.IsKind(ApplyFilterNodeTemplate::GetIdentifier())) {
        ApplyFilterNotes(run, notes);
    }
}

}  // namespace Zavrel::Runner
