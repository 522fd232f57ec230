#include <plovdex/no/ind/Table_GetCellNodeLogic.hpp>
#include <plovdex/no/ind/Table_IRowObjectProxy.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

constexpr const char* kFailureLogLine =
    "+++ Failed to calculate node output data from 'Get Cell' [GetCell]...\n";

/// The text at the column named `column` (header names trimmed, the name not) of the row with
/// number `rowNumber` (from 1), read from the table object's Rows list and Header without
/// taking its record. False when the row number is out of range or no header name matches.
bool FindCell(Rule::ObjectProxy* tableObject, const UString& column, int rowNumber, UString& cell) {
    const Rule::CompositeObjectProxy* rows = ITableObjectProxy::GetRowsValueFromProxy(tableObject);
    ZAVREL_ASSERT(rows != nullptr);
    if (rows == nullptr || rowNumber < 1 || static_cast<std::size_t>(rowNumber) > rows->Count()) {
        return false;
    }
    const UStringVector cells =
        IRowObjectProxy::GetCellsValueFromProxy(rows->At(static_cast<std::size_t>(rowNumber) - 1));
    const UStringVector header = ITableObjectProxy::GetHeaderValueFromProxy(tableObject);
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i].trim() == column) {
            // A row may be shorter than the header; its missing cell reads as the empty text.
            cell = i < cells.size() ? cells[i] : UString();
            return true;
        }
    }
    return false;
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
