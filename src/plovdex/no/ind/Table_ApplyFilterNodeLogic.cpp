#include <plovdex/no/ind/Table_ApplyFilterNodeLogic.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_TableFilterObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableReading.hpp>
#include <utility>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

/// The selection of the rows of `table` that `filter` selects. The result of the selection is
/// not looked at: an unknown column, or "Equal" without a match, selects nothing like any
/// other empty selection.
void Select(TableObjectProxyData& table, const TableFilterObjectProxyData& filter,
            RowIndexes& selection) {
    selection.clear();
    table.GetRowsForColumnValue(static_cast<int>(table.ViewRows().size()), filter.GetColumn(),
                                filter.GetOperator(), filter.GetValue(), selection);
}

/// The row numbers (from 1) of the selected row indexes, ascending, in the selection's room.
Rule::IntVector RowNumbers(RowIndexes selection) {
    for (int& index : selection) ++index;
    return Rule::IntVector(std::move(selection));
}

}  // namespace

ApplyFilterNodeLogic::ApplyFilterNodeLogic() = default;
ApplyFilterNodeLogic::~ApplyFilterNodeLogic() = default;

bool ApplyFilterNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    Rule::ObjectProxy* tableObject =
        ReadRequiredObject(data, ApplyFilterNodeTemplate::GetTableInputName());
    std::vector<Rule::ObjectProxy*> filters =
        ReadRequiredObjects(data, ApplyFilterNodeTemplate::GetFilterInputName());
    std::erase_if(filters, [](const Rule::ObjectProxy* filter) { return filter->IsNull(); });
    const UStringVector columnNames =
        ReadStrings(data, ApplyFilterNodeTemplate::GetColumnInputName());

    Rule::ObjectProxyMap outputs;
    RowIndexes selection;
    Rule::IntVector rowNumbers;
    UStringVector cells;
    // Without a filter (or without a table to apply one to) there is no filtered table, and the
    // row numbers and cells are empty.
    if (!filters.empty() && tableObject != nullptr) {
        TableReading reading(tableObject);
        TableObjectProxyData& input = reading.Record();
        Select(input, TableFilterObjectProxy::GetTableFilter(filters.front()), selection);
        // An index is done with once its rows are chosen: it goes before they are copied.
        reading.ReleaseCache();
        RowStore kept = input.ViewRows().Pick(selection);
        // Each further filter works on the rows the ones before it left, through the cache of
        // a working record, so that every filter is a lookup rather than a scan.
        for (std::size_t f = 1; f < filters.size(); ++f) {
            TableObjectProxyData working(input.GetTitle(), input.GetColumns(), std::move(kept));
            working.UpdateTableColumnData();
            Select(working, TableFilterObjectProxy::GetTableFilter(filters[f]), selection);
            working.ClearTableColumnData();
            kept = working.ViewRows().Pick(selection);
        }
        // The selection becomes the row numbers in its own room.
        rowNumbers = RowNumbers(std::move(selection));
        TableObjectProxyData result(input.GetTitle(), input.GetColumns(), std::move(kept));
        for (const UString& name : columnNames) {
            result.UpdateTableColumnData();
            result.GetColumn(name.trim(), cells);
        }
        PutOutput(
            outputs, ApplyFilterNodeTemplate::GetFilteredTableOutputName(),
            ITableObjectProxy::CreateObjectProxy(ContextTagFromInputs(data), std::move(result)));
    }

    const tag_t helperTag = ContextTagFromHelper(data);
    PutOutput(outputs, ApplyFilterNodeTemplate::GetIndiciesOutputName(),
              Rule::IntegerObjectProxy::CreateObjectProxy(helperTag, std::move(rowNumbers)));
    PutOutput(outputs, ApplyFilterNodeTemplate::GetCellsOutputName(),
              Rule::StringObjectProxy::CreateObjectProxy(helperTag, cells));
    return Finish(data, true, outputs, nullptr);
}

void RegisterApplyFilterNodeLogic() {
    RegisterOnce<ApplyFilterNodeLogic, ApplyFilterNodeTemplate>();
}

}  // namespace Zavrel::Table
