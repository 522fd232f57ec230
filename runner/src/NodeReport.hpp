#pragma once

#include <string>
#include <utility>
#include <vector>

#include "GroupSummary.hpp"
#include "ObjectDescription.hpp"

namespace Zavrel::Runner {

enum class NodeStatus {
    Succeeded,  // ran, and every run returned true
    Failed,     // ran and failed, or a failure was raised inside it
    NotRun,     // an input it needs is missing because of another node
};

/// What one node did, as the runner reports it.
struct NodeReport {
    std::string id;
    std::string kind;   // template name: "ReadTable"
    std::string title;  // for people: "Read Table"
    NodeStatus status = NodeStatus::NotRun;
    std::string reason;  // why it failed (the host's text) or was not run
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, std::string>> port_errors;  // port, text
    std::vector<std::string> log_lines;                            // without line ends
    std::vector<OutputSummary> outputs;
    std::vector<GroupLine> groups;  // Group By nodes only

    bool HasMessages() const {
        return !warnings.empty() || !port_errors.empty() || !log_lines.empty();
    }
    /// Succeeded without any message.
    bool Clean() const { return status == NodeStatus::Succeeded && !HasMessages(); }
};

const char* StatusWord(NodeStatus status);

}  // namespace Zavrel::Runner
