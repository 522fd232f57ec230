/*
 * Turns the header and cells inputs of a node run into a column record, wraps that record in a
 * Column object and hands it on as the node's output.
 */
#include <plovdex/no/ind/Table_ConstructColumnNodeLogic.hpp>
#include <plovdex/no/ind/Table_IColumnObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

ConstructColumnNodeLogic::ConstructColumnNodeLogic() = default;
ConstructColumnNodeLogic::~ConstructColumnNodeLogic() = default;

bool ConstructColumnNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    // The two reads are arguments of one call, so their order is unspecified and neither may rely
    // on the other.
    const ColumnObjectProxyData column(
        ReadRequiredString(data, ConstructColumnNodeTemplate::GetHeaderInputName()),
        ReadStrings(data, ConstructColumnNodeTemplate::GetCellsInputName()));

    return FinishWithOutput(
        data, ConstructColumnNodeTemplate::GetColumnOutputName(),
        IColumnObjectProxy::CreateObjectProxy(ContextTagFromInputs(data), column));
}

void RegisterConstructColumnNodeLogic() {
    RegisterOnce<ConstructColumnNodeLogic, ConstructColumnNodeTemplate>();
}

}  // namespace Zavrel::Table
