#pragma once

#include <string>

#include "page/DrawnGraph.hpp"

namespace Zavrel::Runner::Page {

/// Appends the graph as an inline SVG picture (no script, nothing from elsewhere): a box per
/// node with its id, kind and state, its input ports on the left with the literals they are
/// given and its output ports on the right, a wire per link from output port to input port.
/// A box with a section on the page links to it. The page's style sheet colours it by the
/// classes: "box <state>", "port faulty", "wire", "wire backwards".
void AppendGraphPicture(const DrawnGraph& graph, std::string& out);

}  // namespace Zavrel::Runner::Page
