#pragma once

#include <string>
#include <vector>

#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// What became of a node, in the user's language: "succeeded", "succeeded, with messages",
/// "failed" or "not run".
std::string StatusInWords(const NodeReport& report);
std::string StatusInWords(NodeStatus status, bool has_messages);

/// The closing count of a run: "8 nodes: 7 succeeded, 1 succeeded with messages, ...".
std::string SummaryLine(const std::vector<NodeReport>& reports);

}  // namespace Zavrel::Runner
