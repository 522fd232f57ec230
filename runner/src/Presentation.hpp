#pragma once

#include <string>
#include <vector>

#include "CommandLine.hpp"
#include "GraphExecutor.hpp"
#include "GraphModel.hpp"

namespace Zavrel::Runner {

/// Problems with --list/--print selectors (a node or port the graph does not have), one text
/// each, found before anything runs.
std::vector<std::string> CheckSelectors(const Graph& graph,
                                        const std::vector<OutputSelector>& selectors,
                                        const char* option);

/// Fills the host's information window with the listings of the selected outputs: for each,
/// a section naming it, then what its objects list (each element of a list in turn). Returns
/// a note for each selector that names no output the run produced.
std::vector<std::string> ListOutputs(const Graph& graph, const GraphExecutor& executor,
                                     const std::vector<OutputSelector>& selectors);

/// The print-outs of the selected outputs, each under a line naming it.
std::string PrintOutputs(const Graph& graph, const GraphExecutor& executor,
                         const std::vector<OutputSelector>& selectors);

/// Every node of the graph, for listings of the whole result.
std::vector<OutputSelector> AllNodes(const Graph& graph);

}  // namespace Zavrel::Runner
