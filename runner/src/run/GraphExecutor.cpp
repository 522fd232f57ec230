/*
 * Runs the nodes of a graph in the order given and hands each one's outputs to the nodes linked to
 * it. For each step, Run calls RunNode, which checks the inputs, builds an execution and either
 * computes it or takes the results of an earlier run from the memory. The outcome is recorded in
 * vectors indexed by node, which later steps read to resolve links, make keys and explain missing
 * inputs; a source therefore has to come before its dependants in the order. Once a step is
 * reported, Run releases the outputs last needed there.
 */
#include "run/GraphExecutor.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>

#include "cli/OutOfMemory.hpp"
#include "report/XmlTexts.hpp"
#include "run/InputBuilder.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

constexpr std::size_t kSummaryElements = 5;

// Log lines written while a node runs belong to its report; the previous sink comes back after.
class LogCapture {
public:
    // Holds a reference to `lines`, which must outlive the capture. Trailing line ends are cut, so
    // "done\r\n" is kept as "done".
    explicit LogCapture(std::vector<std::string>& lines)
        : m_previous(Diagnostics::SetLogSink([&lines](std::string_view text) {
              std::string line(text);
              while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
                  line.pop_back();
              }
              lines.push_back(std::move(line));
          })) {}
    ~LogCapture() { Diagnostics::SetLogSink(std::move(m_previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    Diagnostics::LogSink m_previous;
};

// Gives the graph indices of the nodes linked to the inputs. A link to an object outside the graph
// is passed over, and a node linked twice appears twice, which the callers allow for.
std::vector<std::size_t> LinkedNodes(const NodeIndex& index, const NodeSpec& node) {
    std::vector<std::size_t> sources;
    for (const NodeInput& input : node.inputs) {
        for (const InputElement& element : input.value.elements) {
            const Link* link = std::get_if<Link>(&element);
            if (!link) continue;
            if (const std::optional<std::size_t> source = index.Find(link->node)) {
                sources.push_back(*source);
            }
        }
    }
    return sources;
}

}  // namespace

// The graph and the external objects are held by reference and must outlive the executor. The
// per-node vectors have the size of the graph, not of the order, so a node left out of the order
// still has its entry: no execution and the status NotRun.
GraphExecutor::GraphExecutor(const Graph& graph, std::vector<std::size_t> order,
                             const ExternalObjects& external, RerunMemory* memory)
    : m_graph(graph),
      m_index(graph.nodes),
      m_order(std::move(order)),
      m_external(external),
      m_memory(memory),
      m_owned(graph.nodes.size()),
      m_executions(graph.nodes.size(), nullptr),
      m_status(graph.nodes.size(), NodeStatus::NotRun),
      m_keys(graph.nodes.size()),
      m_reused(graph.nodes.size(), false) {}

GraphExecutor::~GraphExecutor() {
    // Executions release their objects; do it while the plug-in is still loaded.
    m_executions.clear();
    // Frees just the executions held without a memory; those handed to the memory belong to it.
    m_owned.clear();
}

const NodeSpec* GraphExecutor::FindNode(const std::string& node) const {
    const std::optional<std::size_t> i = m_index.Find(node);
    return i ? &m_graph.nodes[*i] : nullptr;
}

const Rule::ObjectProxyMap* GraphExecutor::Outputs(const std::string& node) const {
    const std::optional<std::size_t> i = m_index.Find(node);
    return i && m_executions[*i] ? &m_executions[*i]->GetOutputs() : nullptr;
}

// A node of the graph hides an external one of the same id: when it has no execution or no such
// port the answer is null, and the external objects are not asked.
Rule::ObjectProxy* GraphExecutor::Resolve(const Link& link) const {
    if (const std::optional<std::size_t> i = m_index.Find(link.node)) {
        if (!m_executions[*i]) return nullptr;
        const Rule::ObjectProxyMap& outputs = m_executions[*i]->GetOutputs();
        const auto found = outputs.find(UString(std::string_view(link.port)));
        return found == outputs.end() ? nullptr : found->second;
    }
    const auto node = m_external.find(link.node);
    if (node == m_external.end()) return nullptr;
    const auto port = node->second.find(link.port);
    return port == node->second.end() ? nullptr : port->second;
}

// Stops at the first link that gives no object and describes it in `missing`; literals and
// entities are not looked at here.
bool GraphExecutor::FindMissingInput(const NodeSpec& node, Missing& missing) const {
    for (const NodeInput& input : node.inputs) {
        for (const InputElement& element : input.value.elements) {
            const Link* link = std::get_if<Link>(&element);
            if (!link) continue;
            const std::optional<std::size_t> source = m_index.Find(link->node);
            // The 0 is a filler for a link to outside the graph; the status is read only when
            // `source` has a value.
            const std::size_t source_index = source.value_or(0);
            // A failed node's partial outputs (some runs of a node run once per element) are
            // not passed on: its dependants would compute from a part of what was asked.
            const bool failed = source && m_status[source_index] == NodeStatus::Failed;
            if (!failed && Resolve(*link)) continue;
            missing.port = input.port;
            missing.link = *link;
            if (failed) {
                missing.why =
                    Text("plovdex-run::SourceFailed", "node %1 failed", {Quoted(link->node)});
            } else if (source && m_status[source_index] == NodeStatus::NotRun) {
                missing.why =
                    Text("plovdex-run::SourceNotRun", "node %1 was not run", {Quoted(link->node)});
            } else {
                missing.why = Text("plovdex-run::SourceNoOutput", "node %1 gave no object on %2",
                                   {Quoted(link->node), Quoted(link->port)});
            }
            return true;
        }
    }
    return false;
}

// Walks the ports of the node's kind rather than the output map, so the summaries follow the order
// in which the kind declares its ports. Each observer gets the summary just added, by a reference
// that the next addition may invalidate.
void GraphExecutor::SummarizeOutputs(const NodeStep& step, NodeReport& report) const {
    const Rule::NodeTemplate& kind = step.execution->GetTemplate();
    const Rule::ObjectProxyMap& outputs = step.execution->GetOutputs();
    for (const Rule::PortTemplate& port : kind.ports) {
        if (port.direction != Rule::PortDirection::Output) continue;
        const auto found = outputs.find(port.name);
        if (found == outputs.end() || !found->second) continue;
        report.outputs.push_back(SummarizeOutput(port.name.str(), found->second, kSummaryElements));
        for (RunObserver* observer : m_observers) {
            observer->OutputSummarized(step, *found->second, report.outputs.back());
        }
    }
    if (kind.identifier == Table::GroupByNodeTemplate::GetIdentifier()) {
        report.groups = SummarizeGroups(outputs);
    }
}

// Names each source once, however many links lead to it. A source that ran but is marked in
// m_reused is left out, so it is not handed to the memory as a reason to run again.
std::vector<std::string> GraphExecutor::SourcesRan(const NodeSpec& node) const {
    std::vector<std::string> ran;
    for (std::size_t source : LinkedNodes(m_index, node)) {
        const std::string& id = m_graph.nodes[source].id;
        if (!m_reused[source] && std::find(ran.begin(), ran.end(), id) == ran.end()) {
            ran.push_back(id);
        }
    }
    return ran;
}

// Needs a memory, and needs the inputs already set on the execution. The digests of the sources
// come from m_keys, filled when those sources were handled earlier in this run; a node outside the
// graph gives null.
NodeKey GraphExecutor::KeyOf(const NodeSpec& node, const Rule::NodeExecution& execution) const {
    return MakeNodeKey(
        node, execution,
        [this](const std::string& id) -> const std::string* {
            const std::optional<std::size_t> source = m_index.Find(id);
            return source ? &m_keys[*source] : nullptr;
        },
        m_memory->Settings());
}

void GraphExecutor::Hold(std::size_t index, std::unique_ptr<Rule::NodeExecution> execution,
                         std::optional<NodeKey> key) {
    // With a key the memory becomes the owner and m_owned stays empty at this index, which is how
    // Run later tells who has to release the execution. The digest is copied out before the key is
    // moved away.
    if (key) {
        m_keys[index] = key->digest;
        m_executions[index] =
            m_memory->Ran(m_graph.nodes[index].id, std::move(*key), std::move(execution));
    } else {
        m_owned[index] = std::move(execution);
        m_executions[index] = m_owned[index].get();
    }
}

// Stands in for the computation: the earlier report is copied, status included, and its outputs
// and groups are emptied because summarizing adds them anew. NodeStarting and NodeRan are not
// called on this path; observers hear of the node through OutputSummarized and NodeReported.
void GraphExecutor::TakeKept(const NodeStep& step, Rule::NodeExecution& kept,
                             const Rule::NodeExecution& inputs, const NodeReport& before,
                             NodeReport& report) {
    report = before;
    report.rerun = RerunMark::Reused;
    report.outputs.clear();
    report.groups.clear();
    m_executions[step.index] = &kept;
    m_reused[step.index] = true;
    NodeStep taken = step;
    taken.execution = &kept;
    m_write_targets.Check(step.node->id, inputs, report);
    // Summarized again: the observers take the values of the outputs as of a run.
    const XmlTextScope xml_texts;
    LogCapture capture(report.log_lines);
    SummarizeOutputs(taken, report);
}

// Fills the report and leaves in one of three ways: not run because an input is missing, results
// taken from the memory, or computed and passed to Hold. Run copies the status from the report
// afterwards.
void GraphExecutor::RunNode(const NodeStep& step, NodeReport& report) {
    const NodeSpec& node = *step.node;
    const Rule::NodeTemplate* kind = Rule::Templates::FindNodeKind(node.kind);
    report.id = node.id;
    report.kind = node.kind;
    report.title = kind ? std::string(kind->title) : node.kind;

    Missing missing;
    if (FindMissingInput(node, missing)) {
        report.status = NodeStatus::NotRun;
        report.reason = Text("plovdex-run::NotRunReason", "not run: its input %1 takes %2, but %3",
                             {Quoted(missing.port), Quoted(missing.link.Text()), missing.why});
        return;
    }
    // Everything made for this node (its helper, its literal inputs, temporaries of its
    // summary) belongs to this scope; the execution retains what it keeps.
    Rule::ObjectScope node_scope;
    auto execution = std::make_unique<Rule::NodeExecution>(kind->identifier);
    {
        const InputBuilder builder(m_graph, [this](const Link& link) { return Resolve(link); });
        for (const NodeInput& input : node.inputs) {
            execution->SetInput(UString(std::string_view(input.port)), builder.Build(input));
        }
    }
    // Stays empty without a memory, which makes Hold keep the execution in m_owned.
    std::optional<NodeKey> key;
    bool same_as_before = false;  // it runs only because its results were not stored
    if (m_memory) {
        key = KeyOf(node, *execution);
        RerunMemory::Decision decision = m_memory->Decide(node.id, *key, SourcesRan(node));
        if (decision.kept) {
            // Set on this path too, since Hold is not reached and the keys of dependants are made
            // from this digest.
            m_keys[step.index] = key->digest;
            TakeKept(step, *decision.kept, *execution, *decision.report, report);
            return;
        }
        report.rerun = RerunMark::Ran;
        report.ran_because = std::move(decision.reasons);
        same_as_before = decision.only_not_stored;
    }
    // The step passed in is const and does not carry this execution, so observers get a copy that
    // does.
    NodeStep ran = step;
    ran.execution = execution.get();
    for (RunObserver* observer : m_observers) observer->NodeStarting(ran);
    {
        LogCapture capture(report.log_lines);
        Rule::ExecuteNode(*execution);
    }
    report.status = execution->Succeeded() ? NodeStatus::Succeeded : NodeStatus::Failed;
    report.reason = execution->GetFailure();
    const Rule::NodeExecutionHelper* helper = execution->GetHelper();
    for (const UString& warning : helper->GetWarnings()) report.warnings.push_back(warning.str());
    for (const auto& error : helper->GetPortValidationErrors()) {
        report.port_errors.emplace_back(error.port.str(), error.text.str());
    }
    // A node that failed without a word of why has its messages say it; only one that says
    // nothing at all is said to have returned false.
    if (report.status == NodeStatus::Failed && report.reason.empty() && !report.HasMessages()) {
        report.reason =
            Text("plovdex-run::NodeReturnedFalse", "the node's computation returned false");
    }
    m_write_targets.Check(node.id, *execution, report);
    {
        // The summary and the observers look at the same XML texts: each is read once. What
        // describing the outputs logs is the node's.
        const XmlTextScope xml_texts;
        LogCapture capture(report.log_lines);
        SummarizeOutputs(ran, report);
        // Hold has not registered the execution yet, so an observer reaches the new outputs
        // through the step rather than through Outputs().
        for (RunObserver* observer : m_observers) observer->NodeRan(ran, report);
    }
    // Made again from what it was made from before, and as cleanly: those downstream may
    // take what they made from it.
    m_reused[step.index] = same_as_before && report.Clean() && report.notes.empty();
    // A failed execution is held as well; its outputs are kept from dependants by the status,
    // which FindMissingInput checks.
    Hold(step.index, std::move(execution), std::move(key));
}

// First works out after which step each node's outputs can go, then runs the steps. For the order
// 2, 0, 1 with nodes 0 and 1 both taking from 2, last_use[2] is 2, so node 2 is released after
// step 2, while node 0, which nobody takes from, goes after its own step 1.
void GraphExecutor::Run(const ExecutionOptions& options) {
    // When each node's outputs are last needed.
    std::vector<std::size_t> last_use(m_graph.nodes.size(), 0);
    std::vector<std::size_t> position(m_graph.nodes.size(), 0);
    for (std::size_t p = 0; p < m_order.size(); ++p) position[m_order[p]] = p;
    for (std::size_t p = 0; p < m_order.size(); ++p) {
        for (std::size_t source : LinkedNodes(m_index, m_graph.nodes[m_order[p]])) {
            last_use[source] = std::max(last_use[source], p);
        }
    }
    // The nodes whose outputs may go after the step p: run, and last needed, by then.
    std::vector<std::vector<std::size_t>> released_after(m_order.size());
    for (std::size_t i = 0; i < m_graph.nodes.size(); ++i) {
        // The node's own position counts because last_use stays 0 when nothing takes from it;
        // without it such a node would be due for release before it ran.
        const std::size_t step = std::max(last_use[i], position[i]);
        // Fails only for an empty order, where every node comes out at step 0 and there is no step
        // to release after.
        if (step < released_after.size()) released_after[step].push_back(i);
    }
    m_reports.clear();
    // Room for one report per step, so adding reports does not move those already handed to
    // observers.
    m_reports.reserve(m_order.size());
    if (m_memory) m_memory->BeginRun(m_graph);
    for (RunObserver* observer : m_observers) observer->RunStarting(m_order.size());
    for (std::size_t p = 0; p < m_order.size(); ++p) {
        NodeStep step;
        step.index = m_order[p];
        step.position = p;
        step.count = m_order.size();
        step.node = &m_graph.nodes[step.index];
        NodeReport& report = m_reports.emplace_back();
        const auto node_start = std::chrono::steady_clock::now();
        Doing(
            [&] {
                return Text("plovdex-run::DoingNode", "running node %1", {Quoted(step.node->id)});
            },
            [&] { RunNode(step, report); });
        report.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - node_start).count();
        // Has to be set before the next step, whose FindMissingInput reads it.
        m_status[step.index] = report.status;
        step.execution = m_executions[step.index];
        for (RunObserver* observer : m_observers) observer->NodeReported(step, report);

        // Comes after NodeReported, so observers can still read outputs that go at this very step.
        for (std::size_t i : released_after[p]) {
            const bool kept = options.keep_all || options.keep.count(m_graph.nodes[i].id) != 0;
            // A node asked for by `keep` stays whatever worth_keeping says. A null execution
            // belongs to a node that did not run or is not in the order.
            if (kept || !m_executions[i]) continue;
            // Executions in the memory stay there for the next run, when they are worth it.
            const bool in_memory = !m_owned[i];
            if (in_memory &&
                (!options.worth_keeping || options.worth_keeping(m_executions[i]->GetOutputs()))) {
                continue;
            }
            // Observers are told while the objects still exist; then the plain pointer is cleared
            // before the owner destroys the execution, so that Resolve and Outputs give null
            // instead of a dangling pointer.
            for (RunObserver* observer : m_observers) observer->NodeReleased(i);
            m_executions[i] = nullptr;
            if (in_memory) {
                m_memory->Drop(m_graph.nodes[i].id);
            } else {
                m_owned[i].reset();
            }
        }
    }
    for (RunObserver* observer : m_observers) observer->RunEnded(m_reports);
    if (m_memory) m_memory->EndRun(m_reports);
}

}  // namespace Zavrel::Runner
