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

/// A graph that did not pass validation: every problem with its file, node, port and text,
/// and the exit status (2; 0 for --check of a graph without problems, with no errors).
nlohmann::ordered_json JsonErrors(const std::string& graph, const GraphErrors& errors,
                                  int exit_status = 2);

/// A mistake in the use of the runner (the command line, --load, --list), in the same shape:
/// each problem with empty file, node and port, marked "usage", its message as the text report
/// says it on the standard error.
nlohmann::ordered_json JsonUsageErrors(const std::string& graph,
                                       const std::vector<std::string>& problems);

}  // namespace Zavrel::Runner
