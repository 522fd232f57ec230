/*
 * Builds a row record from a node's cell strings, adds the tags of the host objects given with
 * them, and outputs a Row object made from it. The row record receives the objects' tags, not the
 * objects themselves.
 */
#include <plovdex/no/ind/Table_ConstructRowNodeLogic.hpp>
#include <plovdex/no/ind/Table_IRowObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <zavrel/rule/OrvoObjectProxy.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

ConstructRowNodeLogic::ConstructRowNodeLogic() = default;
ConstructRowNodeLogic::~ConstructRowNodeLogic() = default;

bool ConstructRowNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    RowObjectProxyData row(
        ReadRequiredStrings(data, ConstructRowNodeTemplate::GetCellsInputName()));

    AssocVector assocs;
    for (const Rule::ObjectProxy* object :
         ReadObjects(data, ConstructRowNodeTemplate::GetObjectInputName())) {
        // Null entries are skipped before a tag is asked of them, and add nothing to the row.
        if (object->IsNull()) continue;
        if (const unsigned int tag = Rule::OrvoObjectProxy::GetPopulatedTag(object); tag != 0) {
            // Tags 7, 0, 7 give the list 7, 7: zero is dropped and the repeat stays.
            assocs.push_back(tag);
        }
    }

    row.SetAssocs(std::move(assocs));

    return FinishWithOutput(data, ConstructRowNodeTemplate::GetRowOutputName(),
                            IRowObjectProxy::CreateObjectProxy(ContextTagFromInputs(data), row));
}

void RegisterConstructRowNodeLogic() {
    RegisterOnce<ConstructRowNodeLogic, ConstructRowNodeTemplate>();
}

}  // namespace Zavrel::Table
