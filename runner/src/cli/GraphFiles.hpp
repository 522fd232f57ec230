#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.hpp"
#include "graph/GraphError.hpp"
#include "graph/GraphModel.hpp"

namespace Zavrel::Runner {

/// Gives the graph's literal file names the values of --set: each $NAME and ${NAME} of a
/// variable given there becomes its value (the last one given counts), before the validator
/// and the run expand what is left from the environment.
void ApplySetValues(Graph& graph, const std::vector<NameValue>& values);

/// What --check finds of the files the graph names literally: each file a Read Table or Read
/// XML reads exists and can be read, each folder a Write Table writes into exists and can be
/// written in. The graph must have passed validation, so that its names expand.
GraphErrors CheckGraphFiles(const Graph& graph);

}  // namespace Zavrel::Runner
