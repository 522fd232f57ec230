#include <algorithm>
#include <plovdex/no/ind/Table_AddColumnNodeLogic.hpp>
#include <plovdex/no/ind/Table_IColumnObjectProxy.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

constexpr const char* kFailureLogLine =
    "+++ Failed to calculate node output data from 'Add Column' [AddColumn]...\n";

/// The input table extended by the columns, as a new record (its cache not built). A row
/// beyond the input's rows, made for a longer column, starts with an empty cell for each of
/// the input's header names (and gets an empty cell from every shorter column).
TableObjectProxyData AppendColumns(const TableObjectProxyData& input,
                                   const std::vector<Rule::ObjectProxy*>& columns) {
    const RowStore& inputRows = input.ViewRows();
    UStringVector header = input.GetColumns();
    const std::size_t inputWidth = header.size();
    header.reserve(header.size() + columns.size());
    std::vector<UStringVector> added;
    added.reserve(columns.size());
    std::size_t rowCount = inputRows.size();
    for (Rule::ObjectProxy* column : columns) {
        ZAVREL_ASSERT(column != nullptr);
        header.push_back(IColumnObjectProxy::GetHeaderValueFromProxy(column));
        added.push_back(IColumnObjectProxy::GetCellsValueFromProxy(column));
        rowCount = std::max(rowCount, added.back().size());
    }

    // Each row is made once, whatever the number of columns, straight into the new blocks.
    PackedRows rows;
    const auto addColumnsCells = [&](std::size_t r) {
        for (const UStringVector& cells : added) {
            rows.AddCell(r < cells.size() ? cells[r].view() : std::string_view());
        }
    };
    inputRows.ForEachCells(0, inputRows.size(), [&](std::size_t r, const CellsView& cells) {
        cells.ForEachBytes([&rows](std::string_view cell) { rows.AddCell(cell); });
        addColumnsCells(r);
        rows.EndRow(inputRows.AssocsOf(r));
    });
    for (std::size_t r = inputRows.size(); r < rowCount; ++r) {
        for (std::size_t c = 0; c < inputWidth; ++c) rows.AddCell(std::string_view());
        addColumnsCells(r);
        rows.EndRow();
    }
    return TableObjectProxyData(input.GetTitle(), std::move(header), rows.Finish());
}

}  // namespace

AddColumnNodeLogic::AddColumnNodeLogic() = default;
AddColumnNodeLogic::~AddColumnNodeLogic() = default;

bool AddColumnNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    Rule::ObjectProxy* tableObject =
        ReadRequiredObject(data, AddColumnNodeTemplate::GetTableInputName());
    if (tableObject == nullptr) return Finish(data, false, {}, kFailureLogLine);

    const TableObjectProxyData table =
        AppendColumns(TableObjectProxy::GetTable(tableObject),
                      ReadRequiredObjects(data, AddColumnNodeTemplate::GetColumnInputName()));
    return FinishWithOutput(
        data, AddColumnNodeTemplate::GetUpdatedTableOutputName(),
        ITableObjectProxy::CreateObjectProxy(ContextTagFromInputs(data), table));
}

void RegisterAddColumnNodeLogic() { RegisterOnce<AddColumnNodeLogic, AddColumnNodeTemplate>(); }

}  // namespace Zavrel::Table
