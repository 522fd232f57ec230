/*
 * Appends rows to a table and hands the result out as a new table object. The node logic reads the
 * table and the row objects from its inputs, AppendRows builds the extended record from them, and
 * FinishWithOutput passes on the object made from that record. Only a missing table is reported
 * here as a failure.
 */
#include <plovdex/no/ind/Table_AddRowNodeLogic.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_RowObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

constexpr const char* kFailureLogLine =
    "+++ Failed to calculate node output data from 'Add Row' [AddRow]...\n";

/// The input table extended by the rows, each brought to the header's width, as a new record
/// (its cache not built). Existing rows are not touched.
TableObjectProxyData AppendRows(const TableObjectProxyData& input,
                                const std::vector<Rule::ObjectProxy*>& rowObjects) {
    // The width comes from the header, not from the existing rows, so a row appended to a
    // three-column table is fitted to three cells whatever widths the rows above it have.
    const std::size_t width = input.ViewColumns().size();
    RowStore rows = input.ViewRows();
    for (Rule::ObjectProxy* rowObject : rowObjects) {
        ZAVREL_ASSERT(rowObject != nullptr);
        RowObjectProxyData row = RowObjectProxy::GetRow(rowObject);
        // The fitted cells go into the local record, whose other contents are appended with them.
        row.SetCells(CellsFittedToWidth(row.ViewCells(), width));
        rows.Append(row);
    }
    return TableObjectProxyData(input.GetTitle(), input.GetColumns(), std::move(rows));
}

}  // namespace

AddRowNodeLogic::AddRowNodeLogic() = default;
AddRowNodeLogic::~AddRowNodeLogic() = default;

bool AddRowNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    Rule::ObjectProxy* tableObject =
        ReadRequiredObject(data, AddRowNodeTemplate::GetTableInputName());
    if (tableObject == nullptr) return Finish(data, false, {}, kFailureLogLine);

    // The list of rows is not checked for being empty: AppendRows then skips its loop and the
    // output has the input's title, header and rows.
    const TableObjectProxyData table =
        AppendRows(TableObjectProxy::GetTable(tableObject),
                   ReadRequiredObjects(data, AddRowNodeTemplate::GetRowInputName()));
    return FinishWithOutput(
        data, AddRowNodeTemplate::GetModifiedTableOutputName(),
        ITableObjectProxy::CreateObjectProxy(ContextTagFromInputs(data), table));
}

void RegisterAddRowNodeLogic() { RegisterOnce<AddRowNodeLogic, AddRowNodeTemplate>(); }

}  // namespace Zavrel::Table
