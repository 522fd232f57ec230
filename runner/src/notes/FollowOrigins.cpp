/*
 * Hands the file origin of a node's input table on to the tables the node made from it, so that
 * later nodes can still be traced to that file.
 */
#include <zavrel/rule/Templates.hpp>

#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"
#include "notes/TableOrigins.hpp"
#include "report/ObjectDescription.hpp"

namespace Zavrel::Runner {

void FollowOrigins(const NodeRun& run) {
    using namespace Table;
    const bool filters = run.IsKind(ApplyFilterNodeTemplate::GetIdentifier());
    if (!filters && !run.IsKind(GroupByNodeTemplate::GetIdentifier())) return;
    // Both nodes take the port name Table for their input.
    const TableOrigin* origin =
        run.Origins().Find(run.Input(ApplyFilterNodeTemplate::GetTableInputName()));
    if (origin == nullptr) return;
    // The file is carried over but the flag is false whatever the input's was, so a table filtered
    // twice still leads to the first file.
    const TableOrigin some{origin->file, false};
    if (filters) {
        run.Origins().Remember(run.Output(ApplyFilterNodeTemplate::GetFilteredTableOutputName()),
                               some);
        return;
    }
    if (const Rule::CompositeObjectProxy* groups =
            AsList(run.Output(GroupByNodeTemplate::GetGroupedTablesOutputName()))) {
        for (const Rule::ObjectProxy* group : groups->Elements())
            run.Origins().Remember(group, some);
    }
}

}  // namespace Zavrel::Runner
