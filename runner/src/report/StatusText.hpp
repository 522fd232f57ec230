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

/// Whether a node ran or took its results again, and why it ran: "reused", or "ran: its input
/// "Pattern" changed"; empty for a node of a run that takes no results again.
std::string RerunInWords(const NodeReport& report);
/// How many nodes ran and how many took their results again: "2 ran, 3 reused"; empty for a
/// run that takes no results again.
std::string RerunSummaryLine(const std::vector<NodeReport>& reports);

}  // namespace Zavrel::Runner
