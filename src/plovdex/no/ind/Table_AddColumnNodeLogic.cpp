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

/// The input table extended by the columns, as a new record (its cache not built).
TableObjectProxyData AppendColumns(const TableObjectProxyData& input,
                                   const std::vector<Rule::ObjectProxy*>& columns) {
    const RowVector& inputRows = input.ViewRows();
    UStringVector header = input.GetColumns();
    header.reserve(header.size() + columns.size());

    // Cells are gathered row by row first, so that each row is copied once however many
    // columns arrive.
    RowsStrings cells;
    cells.reserve(inputRows.size());
    for (const RowObjectProxyData& row : inputRows) {
        cells.emplace_back();
        cells.back().reserve(row.ViewCells().size() + columns.size());
        cells.back().assign(row.ViewCells().begin(), row.ViewCells().end());
    }

    // The running width: the header count before the column being added, which is the number
    // of empty cells a row made for a surplus cell starts with.
    std::size_t width = header.size();
    for (Rule::ObjectProxy* column : columns) {
        ZAVREL_ASSERT(column != nullptr);
        header.push_back(IColumnObjectProxy::GetHeaderValueFromProxy(column));
        UStringVector columnCells = IColumnObjectProxy::GetCellsValueFromProxy(column);
        while (cells.size() < columnCells.size()) cells.emplace_back(width);
        for (std::size_t r = 0; r < cells.size(); ++r) {
            cells[r].push_back(r < columnCells.size() ? std::move(columnCells[r]) : UString());
        }
        ++width;
    }

    RowVector rows;
    rows.reserve(cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r) {
        rows.emplace_back(std::move(cells[r]));
        if (r < inputRows.size()) rows.back().SetAssocs(inputRows[r].ViewAssocs());
    }
    return TableObjectProxyData(input.GetTitle(), std::move(header), std::move(rows));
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
