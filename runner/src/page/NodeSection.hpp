#pragma once

#include <string>

#include "graph/GraphError.hpp"
#include "graph/GraphModel.hpp"
#include "page/DrawnGraph.hpp"
#include "run/NodeReport.hpp"

namespace Zavrel::Runner::Page {

/// What a node's section shows: the node as the graph gives it, its state, and what the run
/// reported of it (none for a graph that did not validate).
struct NodeSectionContent {
    const NodeSpec* node = nullptr;
    BoxState state = BoxState::NotRun;
    const NodeReport* report = nullptr;
    GraphErrors problems;      // the graph's problems with this node
    std::string outputs_html;  // its outputs (ListNodeOutputs)
};

/// Appends a node's section: a heading with its state in colour and words, id and kind; its
/// time; why it failed or was not run; its inputs (links lead to the sections of the nodes
/// they come from); its problems, port validation errors, warnings, log lines and notes; its
/// groups; and its outputs. `nodes` indexes the graph's nodes.
void AppendNodeSection(const NodeIndex& nodes, const NodeSectionContent& content, std::string& out);

}  // namespace Zavrel::Runner::Page
