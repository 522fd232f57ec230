/*
 * Turns the outputs of a grouping node into flat lines, one per group, and formats such a line as
 * tab-separated text. SummarizeGroups finds the tables and values outputs, and Collect walks the
 * two side by side, pairing entries by index and descending where an entry is itself a list.
 * RowCount supplies the number for each table. FormatGroupLine works on a finished GroupLine alone
 * and needs no host objects.
 */
#include "report/GroupSummary.hpp"

#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>
#include <zavrel/text/ControlEscaping.hpp>

#include "report/ObjectDescription.hpp"
#include "report/TableSize.hpp"

namespace Zavrel::Runner {
namespace {

using Rule::CompositeObjectProxy;
using Rule::ObjectProxy;

std::size_t RowCount(const ObjectProxy* table) {
    // The Rows list is built only when TableSizeOf gives no size.
    if (const auto size = TableSizeOf(table)) return size->rows;
    // The Rows list is made anew on each request: reclaim it and its Row objects at once.
    Rule::ObjectScope temporaries;
    const ObjectProxy* rows =
        table->GetChildObjectProxy(Table::TableObjectProxyTemplate::GetRowsPropertyAttributeName());
    const CompositeObjectProxy* list = AsList(rows);
    // The count is taken while `temporaries` still holds the list; neither `rows` nor `list` may
    // leave this function.
    return list ? list->Count() : 0;
}

void Collect(const ObjectProxy* tables, const ObjectProxy* values, std::vector<GroupLine>& out) {
    const CompositeObjectProxy* table_list = AsList(tables);
    const CompositeObjectProxy* value_list = AsList(values);
    if (!table_list) return;
    for (std::size_t i = 0; i < table_list->Count(); ++i) {
        const ObjectProxy* table = table_list->At(i);
        // A missing or shorter values list leaves `value` null: the group is still listed, with an
        // empty text.
        const ObjectProxy* value =
            value_list && i < value_list->Count() ? value_list->At(i) : nullptr;
        if (AsList(table)) {  // one run's groups of a node run once per element
            Collect(table, value, out);
            continue;
        }
        GroupLine line;
        if (value && value->GetValueKind() == ObjectProxy::ValueKind::String) {
            line.value = value->GetHostString().str();
        }
        // A null table counts as 0 rows and is never asked for its Rows.
        line.rows = table->IsNull() ? 0 : RowCount(table);
        out.push_back(std::move(line));
    }
}

}  // namespace

std::vector<GroupLine> SummarizeGroups(const Rule::ObjectProxyMap& outputs) {
    std::vector<GroupLine> groups;
    const auto tables = outputs.find(Table::GroupByNodeTemplate::GetGroupedTablesOutputName());
    if (tables == outputs.end()) return groups;
    const auto values = outputs.find(Table::GroupByNodeTemplate::GetValueOutputName());
    Collect(tables->second, values == outputs.end() ? nullptr : values->second, groups);
    return groups;
}

std::string FormatGroupLine(const std::string& node, const GroupLine& group) {
    using Text::EscapeControls;
    using Text::EscapeStyle;
    return "group\t" + EscapeControls(node, EscapeStyle::Field) + "\t" +
           std::to_string(group.rows) + "\t" + EscapeControls(group.value, EscapeStyle::Field);
}

}  // namespace Zavrel::Runner
