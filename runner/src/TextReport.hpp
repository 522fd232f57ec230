#pragma once

#include <string>
#include <vector>

#include "NodeReport.hpp"

namespace Zavrel::Runner {

/// The per-node summary for a terminal: status, messages, outputs and, for Group By nodes, one
/// stable "group<TAB>node<TAB>rows<TAB>value" line per group; then a closing count. With
/// `timings`, each node's time below its status line and the time of all nodes at the end.
std::string FormatTextReport(const std::vector<NodeReport>& reports, bool timings = false);

}  // namespace Zavrel::Runner
