/*
 * Checks a graph against the node templates and gathers the problems it finds instead of stopping
 * at the first. A first pass looks at each node's structure and notes which nodes its links wait
 * on; from these the schedule is made, and a last pass checks values in that order, so that a
 * source's output shape is settled before a link reads it. The passes share vectors indexed like
 * graph.nodes and must keep their order: templates come from the first, list depths and settled
 * marks from the last. Problems are sorted by node at the end.
 */
#include "graph/GraphValidator.hpp"

#include <algorithm>
#include <optional>
#include <zavrel/files/Files.hpp>

#include "graph/FilterOperators.hpp"
#include "graph/NameHints.hpp"
#include "graph/Schedule.hpp"
#include "run/InputBuilder.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Rule::NodeTemplate;
using Rule::PortDirection;
using Rule::PortTemplate;

// Keeps the template's own port order, which is the order the error messages then list the names
// in.
std::vector<std::string> PortNames(const NodeTemplate& node, PortDirection direction) {
    std::vector<std::string> names;
    for (const PortTemplate& port : node.ports) {
        if (port.direction == direction) names.push_back(port.name.str());
    }
    return names;
}

// The direction is part of the match, so an input and an output of the same name stay apart. The
// pointer leads into node.ports and is good only while that template lives unchanged.
const PortTemplate* FindPort(const NodeTemplate& node, const std::string& name,
                             PortDirection direction) {
    for (const PortTemplate& port : node.ports) {
        if (port.direction == direction && port.name.view() == name) return &port;
    }
    return nullptr;
}

// Good for one Run, which moves the collected errors out. It keeps references to the graph and the
// external outputs, so both must outlive it.
class Validator {
public:
    Validator(const Graph& graph, const ExternalOutputs& external)
        : m_graph(graph),
          m_index(graph.nodes),
          m_external(external),
          m_templates(graph.nodes.size(), nullptr),
          m_output_depth_added(graph.nodes.size(), 0),
          m_checked(graph.nodes.size(), false) {}

    ValidatedGraph Run() {
        // The problems of reading first, at the nodes they are about.
        for (const GraphError& problem : m_graph.problems) {
            // A problem without a node, or with an id the index does not find, gets rank 0 and so
            // comes before those of the nodes; node 0 has rank 1, node 1 rank 2.
            const std::optional<std::size_t> node =
                problem.node.empty() ? std::nullopt : NodeIndex(problem.node);
            m_errors.push_back({node ? *node + 1 : 0, problem});
        }
        // One list of source indexes per node, which must be filled for all nodes before the
        // schedule is made from it.
        Dependencies depends_on(m_graph.nodes.size());
        for (std::size_t i = 0; i < m_graph.nodes.size(); ++i) {
            CheckStructure(i, depends_on[i]);
        }
        Schedule schedule = MakeSchedule(depends_on);
        for (const std::vector<std::size_t>& cycle : schedule.cycles) ReportCycle(cycle);
        // Values in dependency order, so that a link's kind is known from its source's. Nodes
        // in or behind a cycle are checked too, their links from each other of unknown kind.
        std::vector<bool> scheduled(m_graph.nodes.size(), false);
        // Sources come before the nodes that link to them, so ShapeOf finds their m_checked and
        // m_output_depth_added already set.
        for (std::size_t i : schedule.order) {
            CheckValues(i);
            scheduled[i] = true;
        }
        // These nodes are missing from the order. With settled false their outputs stay of unknown
        // kind, so a link between two of them gives no error that would hang on which was checked
        // first.
        for (std::size_t i = 0; i < m_graph.nodes.size(); ++i) {
            if (!scheduled[i]) CheckValues(i, false);
        }

        // The sort is stable, so the problems of one node keep the order they were found in:
        // reading, structure, cycle, values.
        ValidatedGraph result;
        // Problems in file order of their nodes, problems of the whole graph first.
        std::stable_sort(m_errors.begin(), m_errors.end(),
                         [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
        for (Ranked& ranked : m_errors) result.errors.push_back(std::move(ranked.error));
        // Nodes in or behind a cycle are not in the order, so it covers the whole graph only when
        // no cycle was reported.
        result.order = std::move(schedule.order);
        return result;
    }

private:
    // A problem with its sort key: 0 for the whole graph, else the node's index plus one.
    struct Ranked {
        std::size_t rank;
        GraphError error;
    };

    // The node must be a valid index of m_graph.nodes. An empty port means that the problem
    // concerns the node as a whole.
    void Add(std::size_t node, const std::string& port, std::string problem) {
        GraphError error;
        error.file = m_graph.file.string();
        error.node = m_graph.nodes[node].id;
        error.port = port;
        error.problem = std::move(problem);
        m_errors.push_back({node + 1, std::move(error)});
    }

    std::optional<std::size_t> NodeIndex(const std::string& id) const { return m_index.Find(id); }

    // Kind, port names, link targets and required inputs; collects the node's dependencies.
    void CheckStructure(std::size_t index, std::vector<std::size_t>& depends_on) {
        const NodeSpec& node = m_graph.nodes[index];
        // m_templates keeps its null for this node, which later makes CheckValues skip it.
        if (node.kind.empty()) return;  // reported while loading
        const NodeTemplate* kind = Rule::Templates::FindNodeKind(node.kind);
        if (!kind) {
            std::vector<std::string> kinds;
            for (const NodeTemplate& t : Rule::Templates::NodeKinds()) {
                kinds.emplace_back(t.name);
            }
            Add(index, "",
                Text("plovdex-run::UnknownKind",
                     "unknown kind %1%2; plovdex-run --kinds lists every kind",
                     {Quoted(node.kind), DidYouMean(node.kind, kinds)}));
            // The links of a node of unknown kind are not followed, so it is scheduled as if it
            // waited on nothing and cannot be part of a reported cycle.
            return;
        }
        // From here on the node's values can be checked and its outputs looked up by ShapeOf; both
        // go by this pointer.
        m_templates[index] = kind;
        CheckOperators(index, *kind, node);
        CheckFileNames(index, node);
        const std::vector<std::string> inputs = PortNames(*kind, PortDirection::Input);
        for (const NodeInput& input : node.inputs) {
            if (!FindPort(*kind, input.port, PortDirection::Input)) {
                Add(index, input.port,
                    Text("plovdex-run::UnknownPort",
                         "%1 has no input port of this name%2; its input ports are: %3",
                         {std::string(kind->name), DidYouMean(input.port, inputs),
                          JoinNames(inputs)}));
                // With no port to compare against, the value is left alone: its links are not
                // checked and add no dependency.
                continue;
            }
            for (const InputElement& element : input.value.elements) {
                if (const Link* link = std::get_if<Link>(&element)) {
                    CheckLinkTarget(index, input.port, *link, depends_on);
                }
            }
        }
        for (const PortTemplate& port : kind->ports) {
            if (port.direction != PortDirection::Input || !port.required) continue;
            // Only the presence of the port counts here, not whether its value fits, which
            // CheckValues decides. A port marked unread counts as given, so it does not get this
            // error.
            const bool given =
                node.IsUnread(port.name.str()) ||
                std::any_of(node.inputs.begin(), node.inputs.end(),
                            [&](const NodeInput& in) { return in.port == port.name.view(); });
            if (!given) {
                Add(index, port.name.str(),
                    Text("plovdex-run::MissingInput",
                         "the required input is missing; give %1 or link another node's output",
                         {ValueShape::OfPort(port).Describe()}));
            }
        }
    }

    // A filter's operator is one of six exact names; any other selects nothing when it runs.
    void CheckOperators(std::size_t index, const NodeTemplate& kind, const NodeSpec& node) {
        // Kinds are told apart by identifier; all but the filter construction node leave here.
        if (!(kind.identifier == Table::ConstructFilterNodeTemplate::GetIdentifier())) return;
        std::vector<std::string> names;
        for (const FilterOperator& op : FilterOperators()) names.emplace_back(op.name);
        for (const NodeInput& input : node.inputs) {
            if (input.port != Table::ConstructFilterNodeTemplate::GetOperatorInputName().view()) {
                continue;
            }
            for (const InputElement& element : input.value.elements) {
                // Only literal text can be checked before the run. A linked operator passes here
                // and is checked for its kind alone in CheckValues.
                const std::string* text = std::get_if<std::string>(&element);
                if (text == nullptr || FindFilterOperator(*text) != nullptr) continue;
                // The symbols --kinds shows beside the names are for people, not for graphs.
                const FilterOperator* symbol = FindFilterOperatorBySymbol(*text);
                // A recognised symbol already tells which operator was meant, so its name goes
                // straight into the hint; other text is compared with the names by spelling.
                const std::string hint = symbol != nullptr ? DidYouMean(std::string(symbol->name))
                                                           : DidYouMean(*text, names);
                Add(index, input.port,
                    Text("plovdex-run::UnknownOperator",
                         "%1 is not an operator%2; the operators are: %3 (letter case counts; "
                         "plovdex-run --kinds says what each selects)",
                         {Quoted(*text), hint, JoinNames(names)}));
            }
        }
    }

    // File names are expanded before any node runs: a reference that cannot be is an error now.
    void CheckFileNames(std::size_t index, const NodeSpec& node) {
        for (const NodeInput& input : node.inputs) {
            // Text on other ports is not expanded here, so a $ or ~ in it raises no error.
            if (!InputBuilder::IsFilePort(input.port)) continue;
            for (const InputElement& element : input.value.elements) {
                const std::string* name = std::get_if<std::string>(&element);
                if (name == nullptr) continue;
                // Only the problem and the offending reference are used; the expanded name itself
                // is dropped.
                const Files::ExpandedName expanded =
                    Files::ExpandWrittenName(*name, m_graph.variables);
                switch (expanded.problem) {
                    case Files::NameProblem::None:
                        break;
                    case Files::NameProblem::UndefinedVariable: {
                        // "$DATA" and "${DATA}" are both the variable DATA.
                        std::string variable = expanded.reference.substr(1);
                        // The $ is already cut off. "${DATA}" has become "{DATA}" and loses one
                        // brace at each step, while "DATA" passes both tests unchanged, so the
                        // message can suggest --set DATA=VALUE in both cases.
                        if (variable.starts_with('{')) variable = variable.substr(1);
                        if (variable.ends_with('}')) variable.pop_back();
                        Add(index, input.port,
                            Text("plovdex-run::FileVariableUnset",
                                 "the file name %1 names the variable %2, which is not set; give "
                                 "it with --set %3=VALUE or set it in the environment, or write "
                                 "the name without it",
                                 {Quoted(*name), expanded.reference, variable}));
                        break;
                    }
                    case Files::NameProblem::BrokenSyntax:
                        Add(index, input.port,
                            Text("plovdex-run::FileVariableBroken",
                                 "the file name %1 has a %2 that names no variable; write $NAME or "
                                 "${NAME}, a name of letters, digits and underscores",
                                 {Quoted(*name), expanded.reference}));
                        break;
                    case Files::NameProblem::NoHomeDirectory:
                        Add(index, input.port,
                            Text("plovdex-run::FileNoHome",
                                 "the file name %1 starts with ~, but there is no home directory "
                                 "(HOME is not set); write the folder instead",
                                 {Quoted(*name)}));
                        break;
                }
            }
        }
    }

    // Reports a link that leads nowhere and records the source node of one that leads to another
    // node of the graph. Sources outside the graph are no dependency, since nothing has to run
    // before their values exist.
    void CheckLinkTarget(std::size_t index, const std::string& port, const Link& link,
                         std::vector<std::size_t>& depends_on) {
        const std::optional<std::size_t> source = NodeIndex(link.node);
        if (!source) {
            // Looked up only after the graph's own nodes, so a node of the graph hides loaded
            // results of the same id. ShapeOf must search in the same order.
            if (const auto found = m_external.find(link.node); found != m_external.end()) {
                if (found->second.count(link.port) == 0) {
                    std::vector<std::string> ports;
                    for (const auto& [name, shape] : found->second) ports.push_back(name);
                    Add(index, port,
                        Text("plovdex-run::UnknownLoadedPort",
                             "the link %1 names no output of the loaded results "
                             "of %2%3; its outputs are: %4",
                             {Quoted(link.Text()), Quoted(link.node), DidYouMean(link.port, ports),
                              JoinNames(ports)}));
                }
                return;
            }
            std::vector<std::string> ids;
            for (const NodeSpec& other : m_graph.nodes) ids.push_back(other.id);
            Add(index, port,
                Text("plovdex-run::UnknownLinkNode",
                     "the link %1 names no node of the graph%2; link to the id of "
                     "one of its nodes",
                     {Quoted(link.Text()), DidYouMean(link.node, ids)}));
            return;
        }
        // Returning before the dependency is recorded keeps a self link out of the schedule, so it
        // is not reported a second time as a cycle.
        if (*source == index) {
            Add(index, port,
                Text("plovdex-run::SelfLink",
                     "the link %1 names the node itself; a node cannot take its "
                     "own output",
                     {Quoted(link.Text())}));
            return;
        }
        const NodeSpec& target = m_graph.nodes[*source];
        // Looked up afresh because m_templates may still be null for a node further down the file.
        // A target of unknown kind gets no port error here, as that node has an error of its own.
        const NodeTemplate* kind = Rule::Templates::FindNodeKind(target.kind);
        if (kind && !FindPort(*kind, link.port, PortDirection::Output)) {
            const std::vector<std::string> outputs = PortNames(*kind, PortDirection::Output);
            Add(index, port,
                Text("plovdex-run::UnknownLinkPort",
                     "the link %1 names no output port of node %2 (%3)%4; its "
                     "output ports are: %5",
                     {Quoted(link.Text()), Quoted(link.node), std::string(kind->name),
                      DidYouMean(link.port, outputs), JoinNames(outputs)}));
        }
        // Each source is recorded once, however many links name it. A wrong output port still
        // counts as a dependency, so a cycle through such a link is found as well.
        if (std::find(depends_on.begin(), depends_on.end(), *source) == depends_on.end()) {
            depends_on.push_back(*source);
        }
    }

    // MakeSchedule gives the cycle in the direction of the data, with its earliest node both first
    // and last, so two nodes read "a -> b -> a". The error goes to that first node.
    void ReportCycle(const std::vector<std::size_t>& cycle) {
        std::string path;
        for (std::size_t node : cycle) {
            path += (path.empty() ? "" : " -> ") + m_graph.nodes[node].id;
        }
        Add(cycle.front(), "",
            Text("plovdex-run::Cycle",
                 "the node is part of a cycle: %1; remove one of these links, "
                 "since each node needs the outputs it takes before it runs",
                 {path}));
    }

    // The shape of one element, or nothing when it cannot be known (an error already given).
    std::optional<ValueShape> ShapeOf(std::size_t index, const std::string& port,
                                      const InputElement& element) {
        // A default ValueShape stands for text here, as the one below does for a whole number with
        // depth 0.
        if (std::holds_alternative<std::string>(element)) return ValueShape{};
        if (std::holds_alternative<int>(element)) {
            return ValueShape{ValueShape::Scalar::Integer, "", 0};
        }
        if (const EntityRef* ref = std::get_if<EntityRef>(&element)) {
            // A reference with a name is matched by name alone; the tag counts only when the name
            // is empty.
            const bool declared = std::any_of(
                m_graph.entities.begin(), m_graph.entities.end(), [&](const EntitySpec& e) {
                    return ref->name.empty() ? e.tag == ref->tag : e.name == ref->name;
                });
            if (!declared) {
                const std::string what =
                    ref->name.empty() ? std::to_string(ref->tag) : Quoted(ref->name);
                Add(index, port,
                    Text("plovdex-run::UnknownEntity",
                         "the entity %1 is not declared; add it to the graph's "
                         "\"entities\" list",
                         {what}));
                return std::nullopt;
            }
            return ValueShape{ValueShape::Scalar::Object, "Entity", 0};
        }
        const Link& link = std::get<Link>(element);
        if (const std::optional<std::size_t> source = NodeIndex(link.node)) {
            const NodeTemplate* kind = m_templates[*source];
            const PortTemplate* output =
                kind ? FindPort(*kind, link.port, PortDirection::Output) : nullptr;
            // No output means an unknown kind or port, which CheckStructure has already reported.
            // An unchecked source is in or behind a cycle, or is this very node through a self
            // link.
            if (!output || !m_checked[*source]) return std::nullopt;
            ValueShape shape = ValueShape::OfPort(*output);
            // A source that runs once per element gives one more level of list: a single output of
            // depth 0 arrives as depth 1, a list of depth 1 as depth 2.
            shape.depth += m_output_depth_added[*source];
            return shape;
        }
        // Loaded results bring their shape with them, so no depth is added. A missing node or port
        // was reported by CheckLinkTarget.
        const auto node = m_external.find(link.node);
        if (node == m_external.end()) return std::nullopt;
        const auto shape = node->second.find(link.port);
        if (shape == node->second.end()) return std::nullopt;
        return shape->second;
    }

    // The shape of a whole input. Nothing comes back when it cannot be known or an error was just
    // added, and the caller then skips the input. `known` turns false when an element could not be
    // resolved, even if a list shape is still returned.
    std::optional<ValueShape> ShapeOf(std::size_t index, const NodeInput& input,
                                      const ValueShape& expected, bool& known) {
        known = true;
        if (!input.value.is_list) {
            // A value that is not a list must hold at least one element, as the first is read
            // without a test.
            std::optional<ValueShape> shape = ShapeOf(index, input.port, input.value.elements[0]);
            known = shape.has_value();
            return shape;
        }
        // On a single port each element is held against the port's own shape, on a list port
        // against the shape of the list's elements.
        const ValueShape element_expected = expected.depth == 0 ? expected : expected.Element();
        std::size_t position = 0;
        for (const InputElement& element : input.value.elements) {
            // Counted from 1, for the message.
            ++position;
            const std::optional<ValueShape> shape = ShapeOf(index, input.port, element);
            if (!shape) {
                // The elements after it are still checked, so one bad link does not hide a wrong
                // kind further on.
                known = false;
                continue;
            }
            if (shape->depth > 0) {
                Add(index, input.port,
                    Text("plovdex-run::ListElementIsList",
                         "element %1 of the list is %2; a list holds single values, so link "
                         "the list on its own instead of inside [ ]",
                         {std::to_string(position), shape->Describe()}));
                // The first misfit ends the list, and the empty result keeps CheckValues from
                // adding a second error for the same input.
                return std::nullopt;
            }
            if (!ElementFits(*shape, element_expected)) {
                Add(index, input.port,
                    Text("plovdex-run::ListElementKind",
                         "element %1 of the list is %2, but the port takes %3",
                         {std::to_string(position), shape->Describe(),
                          element_expected.ListOf().Describe()}));
                return std::nullopt;
            }
        }
        // The list is described by what the port expects, not by what its elements are, since all
        // known ones fit. An empty list gets this shape too.
        return element_expected.ListOf();
    }

    // The kind of every value against its port; lists on single ports and their lengths.
    // `settled`: the node's outputs are then of known kinds to the nodes that link them.
    void CheckValues(std::size_t index, bool settled = true) {
        const NodeTemplate* kind = m_templates[index];
        if (!kind) return;
        const NodeSpec& node = m_graph.nodes[index];
        // An input that makes the node run once per element. The length stays empty when it is not
        // certain before the run.
        struct PerElement {
            std::string port;
            std::optional<std::size_t> length;
        };
        std::vector<PerElement> per_element;
        for (const NodeInput& input : node.inputs) {
            const PortTemplate* port = FindPort(*kind, input.port, PortDirection::Input);
            if (!port) continue;
            const ValueShape expected = ValueShape::OfPort(*port);
            bool known = true;
            const std::optional<ValueShape> shape = ShapeOf(index, input, expected, known);
            if (!shape) continue;
            // One value on a list port is a list of one; a list on a single port makes the
            // node run once per element.
            const bool direct = shape->depth == expected.depth;
            const bool list_of_one = expected.depth == 1 && shape->depth == 0;
            // A depth 1 value on a depth 0 port runs the node per element; depth 2 on the same
            // port matches none of the three cases and is an error.
            const bool each = expected.depth == 0 && shape->depth == 1;
            // Depth is judged by the three flags above, so the kinds are compared one level down,
            // element against element.
            const ValueShape element = shape->depth > 0 ? shape->Element() : *shape;
            if ((!direct && !list_of_one && !each) ||
                !ElementFits(element, expected.depth > 0 ? expected.Element() : expected)) {
                Add(index, input.port,
                    Text("plovdex-run::WrongKind", "the port takes %1, but gets %2; give %1",
                         {expected.Describe(), shape->Describe()}));
                continue;
            }
            if (each) {
                std::optional<std::size_t> length;
                // A linked list has its length only once its source has run, so only literal lists
                // that were fully understood are measured.
                if (input.value.is_list && known && !node.IsUnread(input.port)) {
                    length = input.value.elements.size();
                }
                per_element.push_back({input.port, length});
            }
        }
        // Every pair is compared, and the error goes to the earlier port. Lengths 3, 3 and 2 give
        // two errors: first against third and second against third.
        for (std::size_t a = 0; a < per_element.size(); ++a) {
            for (std::size_t b = a + 1; b < per_element.size(); ++b) {
                if (!per_element[a].length || !per_element[b].length ||
                    *per_element[a].length == *per_element[b].length) {
                    continue;
                }
                Add(index, per_element[a].port,
                    Text("plovdex-run::UnequalLists",
                         "the lists on ports %1 (%2 elements) and %3 (%4 elements) differ in "
                         "length; the node runs once per element, so give both lists the same "
                         "length",
                         {Quoted(per_element[a].port), std::to_string(*per_element[a].length),
                          Quoted(per_element[b].port), std::to_string(*per_element[b].length)}));
            }
        }
        // A node given lists on single ports runs once per element: its outputs become lists.
        m_output_depth_added[index] = per_element.empty() ? 0 : 1;
        // Set last, once the added depth is in place for ShapeOf to read. Errors on the inputs do
        // not hold it back, so links to this node are still checked against its output ports.
        m_checked[index] = settled;
    }

    const Graph& m_graph;
    // Written with its namespace because inside the class NodeIndex is the member function.
    const Runner::NodeIndex m_index;
    const ExternalOutputs& m_external;
    // Null for a node whose kind is empty or unknown.
    std::vector<const NodeTemplate*> m_templates;
    // 1 for a node that runs once per element, else 0.
    std::vector<int> m_output_depth_added;
    std::vector<bool> m_checked;
    std::vector<Ranked> m_errors;
};

}  // namespace

// The temporary Validator lives until Run has returned its result by value, so its references to
// the arguments are enough.
ValidatedGraph ValidateGraph(const Graph& graph, const ExternalOutputs& external) {
    return Validator(graph, external).Run();
}

}  // namespace Zavrel::Runner
