#include <plovdex/no/ind/Table_GroupByNodeLogic.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_TableReading.hpp>
#include <utility>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>
#include <zavrel/system/Parallel.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

GroupByNodeLogic::GroupByNodeLogic() = default;
GroupByNodeLogic::~GroupByNodeLogic() = default;

bool GroupByNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    Rule::ObjectProxy* tableObject =
        ReadRequiredObject(data, GroupByNodeTemplate::GetTableInputName());
    const UString column = ReadRequiredString(data, GroupByNodeTemplate::GetColumnInputName());
    Rule::NodeExecutionHelper& helper = Helper(data);
    OM_assert_ptr_class(&helper, OM::Object::ThisClassId);

    // The result of the grouping is not looked at: an unknown column gives no groups.
    std::vector<Rule::ObjectProxy*> tables;
    UStringVector values;
    if (tableObject != nullptr) {
        TableReading reading(tableObject);
        TableObjectProxyData& input = reading.Record();
        RowGroups groups;
        input.GroupTableRowsByColumn(column, groups, values);
        // The index is done with once the groups are known: it goes before the rows are copied.
        reading.ReleaseCache();

        // The groups' rows are picked at once on the host's threads; the tables are made in
        // the groups' order.
        std::vector<RowStore, Memory::SMAlloc<RowStore>> picked(groups.size());
        System::Parallel::For(groups.size(), 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t g = begin; g < end; ++g) picked[g] = input.ViewRows().Pick(groups[g]);
        });
        groups = RowGroups();
        const tag_t context = ContextTagFromInputs(data);
        tables.reserve(picked.size());
        for (RowStore& rows : picked) {
            TableObjectProxyData group(input.GetTitle(), input.GetColumns(), std::move(rows));
            tables.push_back(ITableObjectProxy::CreateObjectProxy(context, std::move(group)));
        }
    }

    Rule::CompositeObjectProxy* tableList = Rule::Factory::CreateCompositeObjectProxy(
        &helper, TableObjectProxyTemplate::GetIdentifier());
    tableList->Set(tables);

    Rule::ObjectProxyMap outputs;
    PutOutput(outputs, GroupByNodeTemplate::GetGroupedTablesOutputName(), tableList);
    PutOutput(outputs, GroupByNodeTemplate::GetValueOutputName(),
              Rule::StringObjectProxy::CreateObjectProxy(ContextTagFromHelper(data), values));
    return Finish(data, true, outputs, nullptr);
}

void RegisterGroupByNodeLogic() { RegisterOnce<GroupByNodeLogic, GroupByNodeTemplate>(); }

}  // namespace Zavrel::Table
