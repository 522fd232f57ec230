#include <zavrel/rule/Templates.hpp>

#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"
#include "notes/TableFacts.hpp"
#include "report/ObjectDescription.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using namespace Table;

// The table readers refuse only names that collate alike, so a header may hold names that
// differ only in letter case (or in blanks around them), which the nodes' lookups then take
// for one another: each node uses one of them and never sees the others.
struct Twins {
    std::size_t used = 0;
    std::vector<std::size_t> alike;  // used among them, leftmost first
};

// The column a name reaches and those its lookup would take for it, when there are such.
std::optional<Twins> TwinsOf(const TableFacts& facts, const std::string& name,
                             ColumnLookup lookup) {
    const std::optional<std::size_t> used = facts.Find(name, lookup);
    if (!used) return std::nullopt;
    std::vector<std::size_t> alike = facts.AlikeIgnoringCase(name, lookup);
    if (alike.size() < 2) return std::nullopt;
    return Twins{*used, std::move(alike)};
}

std::string ColumnShown(const TableFacts& facts, std::size_t position) {
    return std::to_string(position + 1) + " (" + Quoted(Shown(facts.header[position])) + ")";
}

std::string ColumnsShown(const TableFacts& facts, const Twins& twins) {
    return SomeItems(twins.alike.size(),
                     [&](std::size_t i) { return ColumnShown(facts, twins.alike[i]); });
}

// Group By and Apply Filter take the leftmost column that their lookup matches.
std::string LeftmostOf(const TableFacts& facts, const Twins& twins, const std::string& name,
                       ColumnLookup lookup) {
    return Text("plovdex-run::LeftmostOfTwins",
                "the leftmost of the columns %1, which the name %2 matches alike: %3",
                {ColumnsShown(facts, twins), Quoted(Shown(name)), LookupRule(lookup)});
}

void GetCellNotes(const NodeRun& run, NoteList& notes) {
    if (!run.Result().output_added) return;
    const std::optional<TableFacts> facts =
        TableFacts::Of(run.Input(GetCellNodeTemplate::GetTableInputName()));
    const std::optional<std::string> column = run.String(GetCellNodeTemplate::GetColumnInputName());
    if (!facts || !column) return;
    if (const std::optional<Twins> twins = TwinsOf(*facts, *column, ColumnLookup::Exact)) {
        notes.Say("plovdex-run::NoteCellColumnTwins",
                  "the cell is from column %1, the leftmost named %2 in this letter case; "
                  "ignoring letter case, as Group By and Apply Filter do, the name matches the "
                  "columns %3",
                  {ColumnShown(*facts, twins->used), Quoted(Shown(*column)),
                   ColumnsShown(*facts, *twins)});
    }
}

void GroupByNotes(const NodeRun& run, NoteList& notes) {
    const std::optional<TableFacts> facts =
        TableFacts::Of(run.Input(GroupByNodeTemplate::GetTableInputName()));
    const std::optional<std::string> column = run.String(GroupByNodeTemplate::GetColumnInputName());
    if (!facts || !column) return;
    constexpr ColumnLookup kLookup = ColumnLookup::IgnoringCase;
    if (const std::optional<Twins> twins = TwinsOf(*facts, *column, kLookup)) {
        notes.Say("plovdex-run::NoteGroupColumnTwins", "the groups are of column %1, %2",
                  {ColumnShown(*facts, twins->used), LeftmostOf(*facts, *twins, *column, kLookup)});
    }
}

void ApplyFilterNotes(const NodeRun& run, NoteList& notes) {
    const std::vector<Rule::ObjectProxy*> filters =
        run.Objects(ApplyFilterNodeTemplate::GetFilterInputName());
    const std::optional<TableFacts> facts =
        TableFacts::Of(run.Input(ApplyFilterNodeTemplate::GetTableInputName()));
    // Without a filter the node looks up no column at all.
    if (filters.empty() || !facts) return;
    constexpr ColumnLookup kLookup = ColumnLookup::IgnoringCaseTrimmed;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const std::string column = FilterColumn(filters[i]);
        if (const std::optional<Twins> twins = TwinsOf(*facts, column, kLookup)) {
            notes.Say(
                "plovdex-run::NoteFilterColumnTwins", "filter %1 (%2) compared column %3, %4",
                {std::to_string(i + 1), DescribeObject(filters[i]),
                 ColumnShown(*facts, twins->used), LeftmostOf(*facts, *twins, column, kLookup)});
        }
    }
    for (const std::string& column : run.Strings(ApplyFilterNodeTemplate::GetColumnInputName())) {
        if (const std::optional<Twins> twins = TwinsOf(*facts, column, kLookup)) {
            notes.Say(
                "plovdex-run::NoteCellsColumnTwins", "the Cells output holds column %1, %2",
                {ColumnShown(*facts, twins->used), LeftmostOf(*facts, *twins, column, kLookup)});
        }
    }
}

}  // namespace

void ShadowedColumnNotes(const NodeRun& run, NoteList& notes) {
    if (run.IsKind(GetCellNodeTemplate::GetIdentifier())) {
        GetCellNotes(run, notes);
    } else if (run.IsKind(GroupByNodeTemplate::GetIdentifier())) {
        GroupByNotes(run, notes);
    } else if (run.IsKind(ApplyFilterNodeTemplate::GetIdentifier())) {
        ApplyFilterNotes(run, notes);
    }
}

}  // namespace Zavrel::Runner
