/*
 * Reads the column name, operator and value of a node run into a filter record and outputs a Table
 * Filter object made from it. The record is a local, filled afresh on each run.
 */
#include <plovdex/no/ind/Table_ConstructFilterNodeLogic.hpp>
#include <plovdex/no/ind/Table_ITableFilterObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

ConstructFilterNodeLogic::ConstructFilterNodeLogic() = default;
ConstructFilterNodeLogic::~ConstructFilterNodeLogic() = default;

bool ConstructFilterNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    TableFilterObjectProxyData filter;
    // Separate statements fix the order of the reads: column, operator, then value.
    filter.SetColumn(ReadRequiredString(data, ConstructFilterNodeTemplate::GetColumnInputName()));
    filter.SetOperator(
        ReadRequiredString(data, ConstructFilterNodeTemplate::GetOperatorInputName()));
    filter.SetValue(ReadRequiredString(data, ConstructFilterNodeTemplate::GetValueInputName()));

    // The filter object is created while the arguments are evaluated, so before FinishWithOutput
    // starts.
    return FinishWithOutput(
        data, ConstructFilterNodeTemplate::GetFilterOutputName(),
        ITableFilterObjectProxy::CreateObjectProxy(ContextTagFromInputs(data), filter));
}

void RegisterConstructFilterNodeLogic() {
    RegisterOnce<ConstructFilterNodeLogic, ConstructFilterNodeTemplate>();
}

}  // namespace Zavrel::Table
