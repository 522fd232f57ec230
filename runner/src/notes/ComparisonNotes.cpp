#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/NodeExecution.hpp>
#include <zavrel/rule/Templates.hpp>

#include "graph/FilterOperators.hpp"
#include "graph/NameHints.hpp"
#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"
#include "notes/NumberText.hpp"
#include "notes/TableFacts.hpp"
#include "notes/TableOrigins.hpp"
#include "report/ObjectDescription.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using namespace Table;
using Rule::ObjectProxy;

std::string FilterText(const ObjectProxy* filter, const UString& property) {
    return filter->GetStringProperty(property).str();
}

// The cells a filter compared: its column in the rows the filters before it left.
struct ComparedCells {
    // Stays true when no cell was seen, so `any` has to be checked before this is believed.
    bool all_numbers = true;
    bool any = false;
    std::size_t text_row = 0;  // the first cell that is not a number: its row and text
    std::string text;
};

void Compare(const ObjectProxy* table, std::size_t column, ComparedCells& cells) {
    ForEachRow(table, [&](std::size_t row, const UStringVector& texts) {
        // A row too short to have the column adds no cell.
        if (column >= texts.size()) return;
        cells.any = true;
        // Only the first cell that is not a number is kept, as the example for the note; later
        // ones change nothing.
        if (cells.all_numbers && !CellReadsAsNumber(texts[column].view())) {
            cells.all_numbers = false;
            cells.text_row = row;
            cells.text = texts[column].str();
        }
    });
}

// Applies the filters before the one looked at, as the node did, to see the rows it was given.
void CompareAfter(ObjectProxy* table, const std::vector<ObjectProxy*>& before, std::size_t column,
                  ComparedCells& cells) {
    // The first filter was given the table as it is, so nothing has to be run again.
    if (before.empty()) {
        Compare(table, column, cells);
        return;
    }
    // A separate execution with the same table and only the earlier filters; the outputs of the
    // node being noted stay as they are.
    Rule::NodeExecution again(ApplyFilterNodeTemplate::GetIdentifier());
    again.SetInput(ApplyFilterNodeTemplate::GetTableInputName(), table);
    Rule::CompositeObjectProxy* filters = Rule::Factory::CreateCompositeObjectProxy(
        nullptr, TableFilterObjectProxyTemplate::GetIdentifier());
    filters->Set(before);
    again.SetInput(ApplyFilterNodeTemplate::GetFilterInputName(), filters);
    // On a failure `cells` stays without any cell, and ApplyFilterNotes then says nothing about
    // this filter.
    if (!Rule::ExecuteNode(again)) return;
    const auto kept =
        again.GetOutputs().find(ApplyFilterNodeTemplate::GetFilteredTableOutputName());
    if (kept != again.GetOutputs().end() && kept->second != nullptr) {
        Compare(kept->second, column, cells);
    }
}

// The reading's glance at a column of the file that holds the table, when it took one.
const Files::ColumnGlance* GlanceOf(const TableOrigin* origin, std::size_t column) {
    if (origin == nullptr || !origin->file->facts) return nullptr;
    const Files::ReadFacts& facts = *origin->file->facts;
    if (facts.lines != origin->file->rows + 1) return nullptr;
    for (const Files::ColumnGlance& glance : facts.glances) {
        if (glance.column == column) return &glance;
    }
    return nullptr;
}

// What a filter compared: its column in the rows the filters before it left. The reading of a
// file that holds the table's rows glanced at the cells that do not start with a digit; only
// when those say nothing for sure are the table's rows read.
ComparedCells CellsOfFilter(const NodeRun& run, ObjectProxy* table,
                            const std::vector<ObjectProxy*>& filters, std::size_t index,
                            std::size_t column) {
    ComparedCells cells;
    const TableOrigin* origin = run.Origins().Find(table);
    if (const Files::ColumnGlance* glance = GlanceOf(origin, column)) {
        const Files::ColumnGlance::Cell* text = nullptr;
        for (const Files::ColumnGlance::Cell& cell : glance->first) {
            if (!CellReadsAsNumber(cell.text)) {
                text = &cell;
                break;
            }
        }
        if (text == nullptr && glance->non_digits == glance->first.size()) {
            // Every cell of the file is a number, so is every cell of any rows of it.
            cells.any = glance->cells > 0;
            return cells;
        }
        if (text != nullptr && origin->whole && index == 0) {
            cells.any = true;
            cells.all_numbers = false;
            cells.text_row = static_cast<std::size_t>(text->line - 1);
            cells.text = Shortened(text->text);
            return cells;
        }
    }
    CompareAfter(table, std::vector<ObjectProxy*>(filters.begin(), filters.begin() + index), column,
                 cells);
    return cells;
}

// The column an ordering filter compares, or nothing: Equal and NotEqual find the same rows
// either way, but for numbers written differently ("5" and "5.0"); only an order changes with
// the comparison.
std::optional<std::size_t> OrderedColumn(const TableFacts& facts, const ObjectProxy* filter) {
    const FilterOperator* op = FindFilterOperator(
        FilterText(filter, TableFilterObjectProxyTemplate::GetOperatorPropertyAttributeName()));
    // An unknown operator gives no column either, so such a filter gets no note on its comparison.
    if (op == nullptr || !op->ordering) return std::nullopt;
    return facts.Find(
        FilterText(filter, TableFilterObjectProxyTemplate::GetColumnPropertyAttributeName()),
        ColumnLookup::IgnoringCaseTrimmed);
}

void ApplyFilterNotes(const NodeRun& run, NoteList& notes) {
    ObjectProxy* table = run.Input(ApplyFilterNodeTemplate::GetTableInputName());
    const std::optional<TableFacts> facts = TableFacts::Of(table);
    if (!facts) return;
    const std::vector<ObjectProxy*> filters =
        run.Objects(ApplyFilterNodeTemplate::GetFilterInputName());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const std::optional<std::size_t> column = OrderedColumn(*facts, filters[i]);
        if (!column) continue;
        const std::string value =
            FilterText(filters[i], TableFilterObjectProxyTemplate::GetValuePropertyAttributeName());
        const bool value_is_number = ValueReadsAsNumber(value);
        const ComparedCells cells = CellsOfFilter(run, table, filters, i, *column);
        if (!cells.any) continue;
        const std::string which = std::to_string(i + 1);
        const std::string filter = DescribeObject(filters[i]);
        if (value_is_number && !cells.all_numbers) {
            const std::string where =
                i == 0 ? Text("plovdex-run::RowOfTable", "row %1", {std::to_string(cells.text_row)})
                       : Text("plovdex-run::RowOfRowsLeft",
                              "row %1 of the rows the filters before it left",
                              {std::to_string(cells.text_row)});
            notes.Say("plovdex-run::NoteComparedAsTextCell",
                      "filter %1 (%2) compared its cells as texts, not as numbers, since the cell "
                      "of %3 is %4, which is not a number: as texts, 10 and 100 come before 9",
                      {which, filter, where, Quoted(Shown(cells.text))});
        } else if (!value_is_number && cells.all_numbers) {
            notes.Say("plovdex-run::NoteComparedAsTextValue",
                      "filter %1 (%2) compared its cells as texts, not as numbers, since its value "
                      "%3 is not a number, though every cell of its column is one",
                      {which, filter, Quoted(Shown(value))});
        }
    }
}

// An operator that no literal gave (literal ones are checked before the run) may still be none
// of the six: a filter with it selects nothing.
void ConstructFilterNotes(const NodeRun& run, NoteList& notes) {
    // Without an operator text there is nothing to judge, and a known operator needs no note.
    const std::optional<std::string> op =
        run.String(ConstructFilterNodeTemplate::GetOperatorInputName());
    if (!op || FindFilterOperator(*op) != nullptr) return;
    std::vector<std::string> names;
    for (const FilterOperator& known : FilterOperators()) names.emplace_back(known.name);
    notes.Say("plovdex-run::NoteUnknownOperator",
              "the operator %1 is none of %2%3, so Apply Filter selects no row with this filter",
              {Quoted(Shown(*op)), JoinNames(names), DidYouMean(*op, names)});
}

}  // namespace

void ComparisonNotes(const NodeRun& run, NoteList& notes) {
    if (run.IsKind(ApplyFilterNodeTemplate::GetIdentifier())) {
        ApplyFilterNotes(run, notes);
    } else if (run.IsKind(ConstructFilterNodeTemplate::GetIdentifier())) {
        ConstructFilterNotes(run, notes);
    }
}

}  // namespace Zavrel::Runner
