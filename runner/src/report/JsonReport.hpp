#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "graph/GraphError.hpp"
#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// The whole result, machine-readable: every node with its status, time in seconds, messages,
/// log lines, outputs and groups, and the exit status.
nlohmann::ordered_json JsonReport(const std::string& graph, const std::vector<NodeReport>& reports,
                                  int exit_status);

/// A graph that did not pass validation: every problem with its file, node, port and text.
nlohmann::ordered_json JsonErrors(const std::string& graph, const GraphErrors& errors);

}  // namespace Zavrel::Runner
