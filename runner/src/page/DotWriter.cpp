/*
 * Turns a drawn graph into DOT text in one pass: WriteDot appends a statement per node, then one
 * per wire, to a single string. Nodes are called n0, n1 and so on by their place in graph.nodes,
 * and Label numbers its cells i0, o0 and so on by their place in the port lists, so the indexes in
 * a DrawnWire are enough to name both of its ends. Graph text goes through Quoted inside double
 * quotes and through AppendHtmlEscaped inside a label.
 */
#include "page/DotWriter.hpp"

#include <algorithm>
#include <zavrel/infowindow/InfoWindow.hpp>

namespace Zavrel::Runner::Page {
namespace {

using InfoWindow::AppendHtmlEscaped;

struct Colours {
    const char* line;
    const char* fill;
};

// Four states share the red pair, so only the words that Label takes from StateInWords tell them
// apart in the picture.
Colours ColoursOf(BoxState state) {
    switch (state) {
        case BoxState::Succeeded:
            return {"#2e7d32", "#edf7ee"};
        case BoxState::WithMessages:
            return {"#b45f06", "#fff4e2"};
        case BoxState::Failed:
        case BoxState::Invalid:
        case BoxState::Missing:
        case BoxState::InCycle:
            return {"#c62828", "#fdecec"};
        case BoxState::NotRun:
            return {"#8a8a8a", "#f2f2f2"};
        case BoxState::Loaded:
            return {"#1565c0", "#e8f0fb"};
    }
    return {"#000000", "#ffffff"};
}

// A DOT string in double quotes: only the quote and the backslash before it need escaping.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Left bare, a quote would end the string early and a backslash would escape whatever
        // follows it: a"b is written as "a\"b".
        if (c == '"' || c == '\\') quoted.push_back('\\');
        if (c == '\n' || c == '\r') {
            quoted.append("\\n");
            continue;
        }
        quoted.push_back(c);
    }
    return quoted + "\"";
}

// An HTML-like label: a row for the node, then rows of an input and an output port each.
std::string Label(const DrawnNode& node) {
    const Colours colours = ColoursOf(node.state);
    // The outer angle brackets stand in for quotes and make DOT read the value as markup, so
    // WriteDot must not pass a label through Quoted.
    std::string label =
        "<<TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"3\" "
        "COLOR=\"";
    label.append(colours.line).append("\" BGCOLOR=\"").append(colours.fill).append("\">");
    label.append("<TR><TD COLSPAN=\"2\" ALIGN=\"LEFT\"><B>");
    AppendHtmlEscaped(node.id, label);
    label.append("</B><BR ALIGN=\"LEFT\"/>");
    if (!node.title.empty()) {
        AppendHtmlEscaped(node.title, label);
        label.append("<BR ALIGN=\"LEFT\"/>");
    }
    AppendHtmlEscaped(StateInWords(node.state), label);
    label.append("<BR ALIGN=\"LEFT\"/></TD></TR>");
    // The shorter side is padded with empty cells, which keeps outputs in the second column: three
    // inputs and one output give the rows i0 and o0, i1 and a blank, i2 and a blank.
    const std::size_t rows = std::max(node.inputs.size(), node.outputs.size());
    for (std::size_t r = 0; r < rows; ++r) {
        label.append("<TR>");
        if (r < node.inputs.size()) {
            const DrawnPort& port = node.inputs[r];
            label.append("<TD PORT=\"i" + std::to_string(r) + "\" ALIGN=\"LEFT\">");
            if (port.faulty) label.append("<FONT COLOR=\"#c62828\">");
            // Name and literal are joined before escaping, so an angle bracket in either cannot be
            // read as markup.
            AppendHtmlEscaped(port.value.empty() ? port.name : port.name + " = " + port.value,
                              label);
            if (port.faulty) label.append("</FONT>");
            label.append("</TD>");
        } else {
            label.append("<TD></TD>");
        }
        if (r < node.outputs.size()) {
            const DrawnPort& port = node.outputs[r];
            label.append("<TD PORT=\"o" + std::to_string(r) + "\" ALIGN=\"RIGHT\">");
            if (port.faulty) label.append("<FONT COLOR=\"#c62828\">");
            AppendHtmlEscaped(port.name, label);
            if (port.faulty) label.append("</FONT>");
            label.append("</TD>");
        } else {
            label.append("<TD></TD>");
        }
        label.append("</TR>");
    }
    return label + "</TABLE>>";
}

}  // namespace

std::string WriteDot(const DrawnGraph& graph, const std::string& name) {
    std::string dot = "digraph " + Quoted(name) + " {\n";
    dot.append("  rankdir=LR;\n");
    dot.append("  node [shape=plain, fontname=\"sans-serif\", fontsize=10];\n");
    dot.append("  edge [color=\"#7a8794\", arrowsize=0.6];\n");
    for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
        const DrawnNode& node = graph.nodes[n];
        dot.append("  n" + std::to_string(n) + " [id=" + Quoted(node.id) +
                   ", label=" + Label(node) + "];\n");
    }
    for (const DrawnWire& wire : graph.wires) {
        // The port names must match those Label writes. A wire from node 0, port 1 to node 2, port
        // 0 becomes "n0:o1:e -> n2:i0:w", leaving a cell's right edge and entering one's left
        // edge.
        dot.append("  n" + std::to_string(wire.from) + ":o" + std::to_string(wire.from_port) +
                   ":e -> n" + std::to_string(wire.to) + ":i" + std::to_string(wire.to_port) +
                   ":w;\n");
    }
    dot.append("}\n");
    return dot;
}

}  // namespace Zavrel::Runner::Page
