#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "graph/GraphError.hpp"
#include "graph/GraphModel.hpp"
#include "run/NodeReport.hpp"

namespace Zavrel::Runner::Page {

/// What a box in the picture says about its node.
enum class BoxState {
    Succeeded,     // ran without a message
    WithMessages,  // ran, and reported warnings, port validation errors or log lines
    Failed,
    NotRun,
    Invalid,  // the graph names a problem of this node, so nothing ran
    Loaded,   // outputs brought back from stored results, not a node of the graph
    Missing,  // a link names it, but neither the graph nor the loaded results hold it
    InCycle,  // its links lead back to it, so it can never run
};

struct DrawnPort {
    std::string name;
    std::string value;    // a literal's short form ("\"parts.csv\"", "99"); empty for links
    bool faulty = false;  // a problem of the graph names this port
};

struct DrawnNode {
    std::string id;
    std::string kind;   // as the graph file names it
    std::string title;  // for people: "Read Table"; the kind when unknown; "" outside the graph
    BoxState state = BoxState::NotRun;
    std::string anchor;     // the id of the node's section on the page; empty when it has none
    std::size_t notes = 0;  // of its report: what may not be what the user meant
    std::vector<DrawnPort> inputs;
    std::vector<DrawnPort> outputs;
};

/// A link, from an output port of one node to an input port of another (indexes into the
/// nodes and their ports).
struct DrawnWire {
    std::size_t from = 0;
    std::size_t from_port = 0;
    std::size_t to = 0;
    std::size_t to_port = 0;
    bool in_cycle = false;  // both ends lie on one cycle
    std::string carried;    // what crossed it in the run: "14 X 5" (a table), "[3]" (a list)
};

/// The graph as the picture and the DOT file show it: the graph's nodes first, in file order,
/// then the outside nodes that links name; the nodes and wires of every cycle marked; each node's
/// given inputs in port order (then those its kind does not have, and required ones that are
/// missing) and its kind's outputs.
struct DrawnGraph {
    std::vector<DrawnNode> nodes;
    std::vector<DrawnWire> wires;
};

/// The graph with what became of each node: `reports` of a run (by node id; empty when nothing
/// ran), `errors` of a graph that did not validate, and the ids of loaded results.
DrawnGraph DrawGraph(const Graph& graph, const std::vector<NodeReport>& reports,
                     const GraphErrors& errors, const std::set<std::string>& loaded);

/// The state of a node that ran or was passed over.
BoxState StateOf(const NodeReport& report);

/// The state in words, in the user's language: "succeeded", "invalid"...
std::string StateInWords(BoxState state);

/// "2 notes", in the user's language.
std::string NotesInWords(std::size_t notes);

/// The state as a class name for style sheets: "succeeded", "with-messages"...
const char* StateClass(BoxState state);

/// A fragment id for a node's section, unique for each id and fit for a URL: "node-parts".
std::string NodeAnchor(const std::string& id);

}  // namespace Zavrel::Runner::Page
