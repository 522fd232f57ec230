#include <plovdex/no/ind/Table_GetCellNodeLogic.hpp>
#include <plovdex/no/ind/Table_IRowObjectProxy.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

constexpr const char* kFailureLogLine =
    "+++ Failed to calculate node output data from 'Get Cell' [GetCell]...\n";

/// The position of the first header name that, trimmed, is the column name (not trimmed).
bool FindColumn(CellsView header, const UString& column, std::size_t& position) {
    std::size_t i = 0;
    for (auto name = header.begin(); name != header.end(); ++name, ++i) {
        if (UString::TrimmedView(name.Bytes()) == column.view()) {
            position = i;
            return true;
        }
    }
    return false;
}

/// The text at the column named `column` (header names trimmed, the name not) of the row with
/// number `rowNumber` (from 1). False when the row number is out of range or no header name
/// matches. A row may be shorter than the header; its missing cell reads as the empty text.
///
/// A Table object answers its Rows list and Header from its record, so the one row asked for is
/// read from there: a run per element of a long list of row numbers then costs one row, not a
/// Row object for every row of the table. Any other object is read through its Rows list.
bool FindCell(Rule::ObjectProxy* tableObject, const UString& column, int rowNumber, UString& cell) {
    if (const TableObjectProxyData* record = TableObjectProxy::AnsweringRecord(tableObject)) {
        const RowStore& rows = record->ViewRows();
        std::size_t position = 0;
        if (rowNumber < 1 || static_cast<std::size_t>(rowNumber) > rows.size() ||
            !FindColumn(record->ViewColumns(), column, position)) {
            return false;
        }
        std::string_view bytes;
        rows.CellsOf(static_cast<std::size_t>(rowNumber) - 1).Find(position, bytes);
        cell = UString(bytes);
        return true;
    }
    const Rule::CompositeObjectProxy* rows = ITableObjectProxy::GetRowsValueFromProxy(tableObject);
    ZAVREL_ASSERT(rows != nullptr);
    if (rows == nullptr || rowNumber < 1 || static_cast<std::size_t>(rowNumber) > rows->Count()) {
        return false;
    }
    const UStringVector cells =
        IRowObjectProxy::GetCellsValueFromProxy(rows->At(static_cast<std::size_t>(rowNumber) - 1));
    std::size_t position = 0;
    if (!FindColumn(ITableObjectProxy::GetHeaderValueFromProxy(tableObject), column, position)) {
        return false;
    }
    cell = position < cells.size() ? cells[position] : UString();
    return true;
}

}  // namespace

GetCellNodeLogic::GetCellNodeLogic() = default;
GetCellNodeLogic::~GetCellNodeLogic() = default;

bool GetCellNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    Rule::ObjectProxy* tableObject =
        ReadRequiredObject(data, GetCellNodeTemplate::GetTableInputName());
    const UString column = ReadRequiredString(data, GetCellNodeTemplate::GetColumnInputName());
    const int rowNumber = ReadRequiredInteger(data, GetCellNodeTemplate::GetRowInputName());
    Rule::NodeExecutionHelper& helper = Helper(data);
    OM_assert_ptr_class(&helper, OM::Object::ThisClassId);

    Rule::ObjectProxyMap outputs;
    UString cell;
    const bool found = tableObject != nullptr && FindCell(tableObject, column, rowNumber, cell);
    if (found) {
        Rule::ObjectProxy* text = Rule::Factory::CreateObjectProxy(
            &helper, Rule::StringObjectProxyTemplate::GetIdentifier());
        text->SetPropertyValue(Rule::StringObjectProxyTemplate::GetValuePropertyAttributeName(),
                               cell);
        PutOutput(outputs, GetCellNodeTemplate::GetCellOutputName(), text);
    }
    // A failed lookup shows only as the missing output: the node still succeeds.
    return Finish(data, found, outputs, kFailureLogLine, /*result_on_failure=*/true);
}

void RegisterGetCellNodeLogic() { RegisterOnce<GetCellNodeLogic, GetCellNodeTemplate>(); }

}  // namespace Zavrel::Table
