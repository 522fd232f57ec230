#pragma once

#include <string>

#include "page/DrawnGraph.hpp"

namespace Zavrel::Runner::Page {

/// The graph in Graphviz DOT, drawn from left to right: a node per box, labelled with its id,
/// kind and state and coloured by state, with a port per input and output; an edge per wire
/// from output port to input port. `name` names the graph.
std::string WriteDot(const DrawnGraph& graph, const std::string& name);

}  // namespace Zavrel::Runner::Page
