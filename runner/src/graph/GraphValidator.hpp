#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "graph/GraphError.hpp"
#include "graph/GraphModel.hpp"
#include "graph/ValueShape.hpp"

namespace Zavrel::Runner {

/// Outputs that exist outside the graph (results brought back with --load), by node id and
/// port name, which the graph's links may name like those of its own nodes.
using ExternalOutputs = std::map<std::string, std::map<std::string, ValueShape>>;

struct ValidatedGraph {
    GraphErrors errors;              // every problem found, all at once
    std::vector<std::size_t> order;  // indexes of graph.nodes in execution order
};

/// Checks a graph against the host's node templates before anything runs: kinds, ports, the
/// kind of every value, required inputs, links, entities, cycles and the lengths of literal
/// lists that make a node run once per element.
ValidatedGraph ValidateGraph(const Graph& graph, const ExternalOutputs& external = {});

}  // namespace Zavrel::Runner
