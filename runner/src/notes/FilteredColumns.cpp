/*
 * Looks through a graph as it is written, before any values exist, for ordering filters whose
 * table comes straight out of a Read Table node. From each Apply Filter node it follows the table
 * link back to the reading node and the filter links back to the nodes that construct them. Only
 * literal operators and columns can be used, since a linked one is unknown until the run.
 */
#include "notes/FilteredColumns.hpp"

#include <algorithm>
#include <optional>
#include <zavrel/rule/Templates.hpp>

#include "graph/FilterOperators.hpp"

namespace Zavrel::Runner {
namespace {

using namespace Table;

// The pointer leads into the node's own inputs, so it lasts as long as the graph does.
const NodeInput* InputOf(const NodeSpec& node, const UString& port) {
    for (const NodeInput& input : node.inputs) {
        if (input.port == port.view()) return &input;
    }
    return nullptr;
}

// Gives null alike for a port that is absent, holds a list or is fed by a link, so callers need a
// single test.
const std::string* Literal(const NodeSpec& node, const UString& port) {
    const NodeInput* input = InputOf(node, port);
    if (input == nullptr || input->value.is_list) return nullptr;
    return std::get_if<std::string>(&input->value.elements.front());
}

bool IsKind(const NodeSpec& node, std::string_view kind) { return node.kind == kind; }

}  // namespace

std::map<std::size_t, std::vector<std::string>> FilteredColumns(const Graph& graph) {
    std::map<std::size_t, std::vector<std::string>> columns;
    const NodeIndex index(graph.nodes);
    const std::string_view read_kind =
        Rule::Templates::FindNodeKind(ReadTableNodeTemplate::GetIdentifier())->name;
    const std::string_view filter_kind =
        Rule::Templates::FindNodeKind(ApplyFilterNodeTemplate::GetIdentifier())->name;
    const std::string_view construct_kind =
        Rule::Templates::FindNodeKind(ConstructFilterNodeTemplate::GetIdentifier())->name;
    for (const NodeSpec& node : graph.nodes) {
        if (!IsKind(node, filter_kind)) continue;
        const NodeInput* table = InputOf(node, ApplyFilterNodeTemplate::GetTableInputName());
        const NodeInput* filters = InputOf(node, ApplyFilterNodeTemplate::GetFilterInputName());
        if (table == nullptr || filters == nullptr || table->value.is_list) continue;
        const Link* source = std::get_if<Link>(&table->value.elements.front());
        // The link must name the reader's table output. A table that passes through another Apply
        // Filter first is not followed, as its source is then not a Read Table node.
        if (source == nullptr ||
            source->port != ReadTableNodeTemplate::GetTableOutputName().view()) {
            continue;
        }
        const std::optional<std::size_t> read = index.Find(source->node);
        if (!read || !IsKind(graph.nodes[*read], read_kind)) continue;
        // A single filter and a list of filters are both walked as elements; one that is not a
        // link to a Construct Filter node is passed over without dropping the rest.
        for (const InputElement& element : filters->value.elements) {
            const Link* link = std::get_if<Link>(&element);
            const std::optional<std::size_t> made = link ? index.Find(link->node) : std::nullopt;
            if (!made || !IsKind(graph.nodes[*made], construct_kind)) continue;
            const NodeSpec& filter = graph.nodes[*made];
            const std::string* op =
                Literal(filter, ConstructFilterNodeTemplate::GetOperatorInputName());
            const std::string* column =
                Literal(filter, ConstructFilterNodeTemplate::GetColumnInputName());
            const FilterOperator* known = op ? FindFilterOperator(*op) : nullptr;
            if (column == nullptr || known == nullptr || !known->ordering) continue;
            // The entry is made only here, once a column has qualified, so a Read Table without
            // ordering filters has no key. With Read Table at index 0 and a LessThan filter on
            // "Age", the result is {0: ["Age"]}.
            std::vector<std::string>& names = columns[*read];
            // Names are compared exactly: "Age" in two filters is listed once, while "Age" and
            // "age" both stay.
            if (std::find(names.begin(), names.end(), *column) == names.end()) {
                names.push_back(*column);
            }
        }
    }
    return columns;
}

}  // namespace Zavrel::Runner
