#include <plovdex/no/ind/Table_GetRowNodeLogic.hpp>
#include <plovdex/no/ind/Table_IRowObjectProxy.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {
constexpr const char* kFailureLogLine =
    "+++ Failed to calculate node output data from 'Get Row' [GetRow]...\n";
}  // namespace

GetRowNodeLogic::GetRowNodeLogic() = default;
GetRowNodeLogic::~GetRowNodeLogic() = default;

bool GetRowNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    Rule::ObjectProxy* tableObject =
        ReadRequiredObject(data, GetRowNodeTemplate::GetTableInputName());
    const UString& rowNumberPort = GetRowNodeTemplate::GetRowNumberInputName();
    const int rowNumber = ReadRequiredInteger(data, rowNumberPort);

    Rule::ObjectProxyMap outputs;
    bool inRange = false;
    if (const TableObjectProxyData* record = TableObjectProxy::AnsweringRecord(tableObject)) {
        // A Table object makes its Rows list from its record, a Row object per row for the
        // table's own tag, so the one Row object asked for is made that way alone: a run per
        // element of a long list of row numbers then costs one Row object, not the whole list.
        const RowStore& rows = record->ViewRows();
        inRange = rowNumber >= 1 && static_cast<std::size_t>(rowNumber) <= rows.size();
        if (inRange) {
            PutOutput(outputs, GetRowNodeTemplate::GetRowOutputName(),
                      IRowObjectProxy::CreateObjectProxy(
                          tableObject->GetTag(), rows[static_cast<std::size_t>(rowNumber) - 1]));
        }
    } else {
        const Rule::CompositeObjectProxy* rows =
            tableObject != nullptr ? ITableObjectProxy::GetRowsValueFromProxy(tableObject)
                                   : nullptr;
        ZAVREL_ASSERT(tableObject == nullptr || rows != nullptr);
        inRange = rows != nullptr && rowNumber >= 1 &&
                  static_cast<std::size_t>(rowNumber) <= rows->Count();
        if (inRange) {
            // The very Row object of the table's list, not a copy.
            PutOutput(outputs, GetRowNodeTemplate::GetRowOutputName(),
                      rows->At(static_cast<std::size_t>(rowNumber) - 1));
        }
    }
    if (!inRange) {
        Helper(data).AddPortValidationError(
            rowNumberPort, Localized("plovdex/no/ind/Table_GetRowNodeLogic",
                                     "Table::GetRowNodeLogic::CalculateNodeOutputsRange",
                                     "The row number is out of range.",
                                     "Table -> GetRowNodeLogic -> CalculateNodeOutputsRange"));
    }
    return Finish(data, inRange, outputs, kFailureLogLine);
}

void RegisterGetRowNodeLogic() { RegisterOnce<GetRowNodeLogic, GetRowNodeTemplate>(); }

}  // namespace Zavrel::Table
