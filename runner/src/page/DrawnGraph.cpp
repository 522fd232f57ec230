/*
 * Builds the picture's model from a graph, its errors, the reports of a run and the ids of loaded
 * results. Drawing first makes a box with ports for each node of the graph, then follows the links
 * in their inputs to add wires, adding boxes for nodes that a link names but the graph lacks, and
 * last lets MarkCycles override the state of boxes on a cycle. Wires refer to boxes and ports by
 * index, so both lists only grow while the drawing is built. The functions at the end turn states,
 * note counts and node ids into words, class names and anchors.
 */
#include "page/DrawnGraph.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/text/Utf8.hpp>

#include "report/StatusText.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner::Page {
namespace {

constexpr std::size_t kShortValue = 24;  // characters of a literal shown in a box

// Cuts a UTF-8 text to `limit` characters, marking the cut with an ellipsis.
std::string Shortened(const std::string& text, std::size_t limit) {
    // The length is in bytes, as substr needs, though the limit counts characters. The ellipsis
    // comes on top of the limit, so a cut value shows 24 characters and the mark.
    const std::size_t kept = ::Zavrel::Text::CharactersLength(text, limit);
    return kept == text.size() ? text : text.substr(0, kept) + "\u2026";
}

// Gives nothing for an element that is not text, a number or an entity, such as a link. An entity
// without a name shows its tag, so tag 12 reads "#12".
std::optional<std::string> Literal(const InputElement& element) {
    if (const std::string* text = std::get_if<std::string>(&element)) return "\"" + *text + "\"";
    if (const int* number = std::get_if<int>(&element)) return std::to_string(*number);
    if (const EntityRef* entity = std::get_if<EntityRef>(&element)) {
        return entity->name.empty() ? "#" + std::to_string(entity->tag) : entity->name;
    }
    return std::nullopt;
}

// The literals of an input as a box shows them; links are drawn as wires instead.
std::string ShortValue(const InputValue& value) {
    std::vector<std::string> literals;
    for (const InputElement& element : value.elements) {
        if (std::optional<std::string> literal = Literal(element)) literals.push_back(*literal);
    }
    // An input without literals, an empty list included, has no value to show, and its box then
    // carries the bare port name.
    if (literals.empty()) return std::string();
    if (!value.is_list) return Shortened(literals.front(), kShortValue);
    std::string joined;
    for (const std::string& literal : literals) joined += (joined.empty() ? "" : ", ") + literal;
    // The mark says that some elements are not literals, and it stands at the end wherever they
    // were: 1, a link and 3 give "[1, 3, …]".
    if (literals.size() < value.elements.size()) joined += ", \u2026";
    return Shortened("[" + joined + "]", kShortValue);
}

// How a port that a wire names and the node does not draw is drawn.
enum class Added { Plain, Faulty };

// Finds a port by name or appends it. `added` matters only for a port appended here; one already
// drawn keeps its mark. Appending at the end leaves the indexes held by earlier wires valid.
std::size_t PortIndex(std::vector<DrawnPort>& ports, const std::string& name, Added added) {
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (ports[i].name == name) return i;
    }
    ports.push_back({.name = name, .value = "", .faulty = added == Added::Faulty});
    return ports.size() - 1;
}

// The strongly connected parts of the wires' graph, by Tarjan's walk without recursion (a graph
// may be deep): nodes in one with another, or wired to themselves, lie on a cycle.
void MarkCycles(DrawnGraph& drawn) {
    const std::size_t count = drawn.nodes.size();
    std::vector<std::vector<std::size_t>> out(count);
    for (const DrawnWire& wire : drawn.wires) out[wire.from].push_back(wire.to);
    constexpr std::size_t kUnseen = std::numeric_limits<std::size_t>::max();
    // `index` is the order in which nodes are first reached, `low` the earliest node on the stack
    // known to be reachable from each, and `part` the number of its finished component. For wires
    // A to B, B to C and C to B the indexes are 0, 1 and 2; C lowers its `low` to 1, so B closes a
    // part holding C and B, and A gets a part of its own.
    std::vector<std::size_t> index(count, kUnseen), low(count, 0), part(count, kUnseen);
    std::vector<std::size_t> stack;
    std::size_t parts = 0;
    std::vector<bool> on_stack(count, false);
    std::size_t next = 0;
    for (std::size_t root = 0; root < count; ++root) {
        if (index[root] != kUnseen) continue;
        std::vector<std::pair<std::size_t, std::size_t>> path{{root, 0}};
        index[root] = low[root] = next++;
        stack.push_back(root);
        on_stack[root] = true;
        while (!path.empty()) {
            // These are references into `path`, so they must not be used after the push_back or
            // pop_back below. The edge counter stays in the path entry, which lets the walk resume
            // there when it returns to the node.
            auto& [node, edge] = path.back();
            if (edge < out[node].size()) {
                const std::size_t to = out[node][edge++];
                if (index[to] == kUnseen) {
                    index[to] = low[to] = next++;
                    stack.push_back(to);
                    on_stack[to] = true;
                    path.push_back({to, 0});
                } else if (on_stack[to]) {
                    low[node] = std::min(low[node], index[to]);
                }
                continue;
            }
            const std::size_t done = node;
            path.pop_back();
            // This is what a recursive walk would do on return: the parent can reach whatever its
            // child can.
            if (!path.empty()) low[path.back().first] = std::min(low[path.back().first], low[done]);
            // Only the first node reached in a part has equal values here; the others wait on the
            // stack until that node pops them all.
            if (low[done] != index[done]) continue;
            std::size_t member = kUnseen;
            do {
                member = stack.back();
                stack.pop_back();
                on_stack[member] = false;
                part[member] = parts;
            } while (member != done);
            ++parts;
        }
    }
    for (DrawnWire& wire : drawn.wires) {
        // A node wired to itself passes this test too. Marking the source end is enough, since
        // each node on a cycle has a wire to another node of its part or to itself. The new state
        // replaces the one Draw gave, even Invalid.
        wire.in_cycle = part[wire.from] == part[wire.to];
        if (wire.in_cycle) drawn.nodes[wire.from].state = BoxState::InCycle;
    }
}

class Drawing {
public:
    Drawing(const Graph& graph, const GraphErrors& errors, const std::set<std::string>& loaded)
        : m_graph(graph), m_loaded(loaded) {
        for (const GraphError& error : errors) {
            // An error about a node as a whole is kept under an empty port name. Having an entry
            // at all is what makes the box Invalid in Draw.
            if (!error.node.empty()) m_faulty[error.node].insert(error.port);
        }
    }

    DrawnGraph Draw(const std::vector<NodeReport>& reports) {
        // The map points into the caller's vector, which must stay unchanged while Draw runs. For
        // a repeated id the first report counts.
        for (const NodeReport& report : reports) m_reports.emplace(report.id, &report);
        for (const NodeSpec& node : m_graph.nodes) {
            DrawnNode& drawn = m_drawn.nodes.emplace_back();
            drawn.id = node.id;
            drawn.kind = node.kind;
            drawn.anchor = NodeAnchor(node.id);
            const auto report = m_reports.find(node.id);
            // A problem in the graph outranks a report; with neither, the box keeps its default
            // state, NotRun.
            if (m_faulty.count(node.id) != 0) {
                drawn.state = BoxState::Invalid;
            } else if (report != m_reports.end()) {
                drawn.state = StateOf(*report->second);
            }
            if (report != m_reports.end()) drawn.notes = report->second->notes.size();
            AddPorts(node, drawn);
            m_index.emplace(node.id, m_drawn.nodes.size() - 1);
        }
        // Wires wait until each node has its box, because a link may name a node further down the
        // file, which Source would otherwise take for one outside the graph. The graph's nodes
        // come first in m_drawn, so `to` is an index into both lists.
        for (std::size_t to = 0; to < m_graph.nodes.size(); ++to) {
            for (const NodeInput& input : m_graph.nodes[to].inputs) {
                for (const InputElement& element : input.value.elements) {
                    if (const Link* link = std::get_if<Link>(&element))
                        AddWire(to, input.port, *link);
                }
            }
        }
        MarkCycles(m_drawn);
        // The result is moved out of the member, so a Drawing serves for one call of Draw.
        return std::move(m_drawn);
    }

private:
    bool Faulty(const std::string& node, const std::string& port) const {
        const auto found = m_faulty.find(node);
        return found != m_faulty.end() && found->second.count(port) != 0;
    }

    // Walks the kind's ports in template order and takes each matching input out of `unplaced`;
    // what remains goes last. With a kind of required a and optional b, a node giving z and b gets
    // a (faulty), b, z (faulty). An optional input that is not given is not drawn.
    void AddPorts(const NodeSpec& node, DrawnNode& drawn) const {
        const Rule::NodeTemplate* kind = Rule::Templates::FindNodeKind(node.kind);
        drawn.title = kind ? std::string(kind->title) : node.kind;
        std::vector<const NodeInput*> unplaced;
        for (const NodeInput& input : node.inputs) unplaced.push_back(&input);
        if (kind) {
            for (const Rule::PortTemplate& port : kind->ports) {
                const std::string name = port.name.str();
                if (port.direction == Rule::PortDirection::Output) {
                    drawn.outputs.push_back({.name = name, .value = "", .faulty = false});
                    continue;
                }
                const auto given =
                    std::find_if(unplaced.begin(), unplaced.end(),
                                 [&](const NodeInput* in) { return in->port == name; });
                if (given != unplaced.end()) {
                    drawn.inputs.push_back({.name = name,
                                            .value = ShortValue((*given)->value),
                                            .faulty = Faulty(node.id, name)});
                    unplaced.erase(given);
                } else if (port.required) {
                    drawn.inputs.push_back({.name = name, .value = "", .faulty = true});
                }
            }
        }
        // A second input for the same port also ends up here, as the search above takes only the
        // first.
        for (const NodeInput* input : unplaced) {  // ports its kind does not have, if known
            drawn.inputs.push_back({input->port, ShortValue(input->value),
                                    kind != nullptr || Faulty(node.id, input->port)});
        }
    }

    // Returns the box a link starts from, adding one for an id outside the graph. The new box is
    // entered in m_index, so further links to that id share it. Appending may move the nodes in
    // memory, so references to them must not be held across this call.
    std::size_t Source(const std::string& id) {
        if (const auto found = m_index.find(id); found != m_index.end()) return found->second;
        DrawnNode& outside = m_drawn.nodes.emplace_back();
        outside.id = id;
        outside.state = m_loaded.count(id) != 0 ? BoxState::Loaded : BoxState::Missing;
        m_index.emplace(id, m_drawn.nodes.size() - 1);
        return m_drawn.nodes.size() - 1;
    }

    void AddWire(std::size_t to, const std::string& port, const Link& link) {
        const std::size_t from = Source(link.node);
        DrawnWire wire;
        wire.from = from;
        // An output the source's kind does not have is drawn, marked, so the wire has an end.
        const bool known_kind = Rule::Templates::FindNodeKind(m_drawn.nodes[from].kind) != nullptr;
        // For an unknown kind there is no list of outputs to check against, so the ports its links
        // name are added unmarked.
        wire.from_port = PortIndex(m_drawn.nodes[from].outputs, link.port,
                                   known_kind ? Added::Faulty : Added::Plain);
        wire.to = to;
        // AddPorts has already drawn each given input, so this finds the existing port and its
        // mark stays as it was.
        wire.to_port = PortIndex(m_drawn.nodes[to].inputs, port, Added::Faulty);
        wire.carried = Carried(link);
        m_drawn.wires.push_back(wire);
    }

    // What the run's summary of the linked output says crossed the wire: the rows and columns
    // of a table, the length of a list.
    std::string Carried(const Link& link) const {
        const auto report = m_reports.find(link.node);
        if (report == m_reports.end()) return std::string();
        for (const OutputSummary& output : report->second->outputs) {
            if (output.port != link.port) continue;
            if (output.is_list) return "[" + std::to_string(output.count) + "]";
            return output.type == "Table" ? output.description : std::string();
        }
        return std::string();
    }

    const Graph& m_graph;
    const std::set<std::string>& m_loaded;
    std::map<std::string, const NodeReport*> m_reports;     // of the run, by node id
    std::map<std::string, std::set<std::string>> m_faulty;  // node id to ports ("" for the node)
    // Node id to place in m_drawn.nodes; the first box keeps a repeated id.
    std::map<std::string, std::size_t> m_index;
    DrawnGraph m_drawn;
};

}  // namespace

// The drawing holds its own strings and indexes, so the arguments need not outlive the call.
DrawnGraph DrawGraph(const Graph& graph, const std::vector<NodeReport>& reports,
                     const GraphErrors& errors, const std::set<std::string>& loaded) {
    return Drawing(graph, errors, loaded).Draw(reports);
}

BoxState StateOf(const NodeReport& report) {
    switch (report.status) {
        case NodeStatus::Succeeded:
            // Messages change the state only of a node that succeeded; a failed one stays Failed
            // whatever it reported.
            return report.HasMessages() ? BoxState::WithMessages : BoxState::Succeeded;
        case NodeStatus::Failed:
            return BoxState::Failed;
        case NodeStatus::NotRun:
            return BoxState::NotRun;
    }
    return BoxState::NotRun;
}

// States that a report can give borrow the wording of StatusInWords, whose flag says whether there
// were messages; the other states have texts of their own.
std::string StateInWords(BoxState state) {
    switch (state) {
        case BoxState::Succeeded:
            return StatusInWords(NodeStatus::Succeeded, false);
        case BoxState::WithMessages:
            return StatusInWords(NodeStatus::Succeeded, true);
        case BoxState::Failed:
            return StatusInWords(NodeStatus::Failed, false);
        case BoxState::NotRun:
            return StatusInWords(NodeStatus::NotRun, false);
        case BoxState::Invalid:
            return Text("plovdex-run::StateInvalid", "invalid");
        case BoxState::Loaded:
            return Text("plovdex-run::StateLoaded", "loaded results");
        case BoxState::Missing:
            return Text("plovdex-run::StateMissing", "no such node");
        case BoxState::InCycle:
            return Text("plovdex-run::StateInCycle", "in a cycle");
    }
    return std::string();
}

std::string NotesInWords(std::size_t notes) {
    return Text("plovdex-run::PageNoteCount", "%1 note(s)", {std::to_string(notes)});
}

// Unlike StateInWords, these names are not translated, since style sheets must match them in any
// language. They are string literals, so the pointer stays valid.
const char* StateClass(BoxState state) {
    switch (state) {
        case BoxState::Succeeded:
            return "succeeded";
        case BoxState::WithMessages:
            return "with-messages";
        case BoxState::Failed:
            return "failed";
        case BoxState::NotRun:
            return "not-run";
        case BoxState::Invalid:
            return "invalid";
        case BoxState::Loaded:
            return "loaded";
        case BoxState::Missing:
            return "missing";
        case BoxState::InCycle:
            return "in-cycle";
    }
    return "";
}

std::string NodeAnchor(const std::string& id) {
    // Letters, digits and '-' stand for themselves; every other byte is written "_hh", so two
    // ids never share an anchor.
    static const char kHex[] = "0123456789abcdef";
    std::string anchor = "node-";
    for (const char c : id) {
        // A plain char may be negative, and shifting it would then index outside kHex. The two
        // bytes of "é" become "_c3_a9".
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-') {
            anchor.push_back(c);
        } else {
            // The underscore is itself written as "_5f". Kept as it is, the id "a_20b" would get
            // the same anchor as "a b", which is "node-a_20b".
            anchor.push_back('_');
            anchor.push_back(kHex[byte >> 4]);
            anchor.push_back(kHex[byte & 0xF]);
        }
    }
    return anchor;
}

}  // namespace Zavrel::Runner::Page
