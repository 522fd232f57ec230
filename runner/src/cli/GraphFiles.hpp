#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.hpp"
#include "graph/GraphError.hpp"
#include "graph/GraphModel.hpp"

namespace Zavrel::Runner {

/// Gives the variables of the graph's literal file names the values of --set (the last one
/// given counts): where the validator and the run expand the names, $NAME and ${NAME} take
/// them, as they stand, before the environment's.
void ApplySetValues(Graph& graph, const std::vector<NameValue>& values);

/// What --check finds of the files the graph names literally: each file a Read Table or Read
/// XML reads exists and can be read, each folder a Write Table writes into exists and can be
/// written in. The graph must have passed validation, so that its names expand.
GraphErrors CheckGraphFiles(const Graph& graph);

}  // namespace Zavrel::Runner
