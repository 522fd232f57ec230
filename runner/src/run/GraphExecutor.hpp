#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <zavrel/rule/NodeExecution.hpp>

#include "graph/GraphModel.hpp"
#include "run/NodeKey.hpp"
#include "run/NodeReport.hpp"
#include "run/RerunMemory.hpp"
#include "run/RunObserver.hpp"
#include "run/WriteTargets.hpp"

namespace Zavrel::Runner {

/// Objects that exist outside the graph (results brought back with --load), by node and port.
using ExternalObjects = std::map<std::string, std::map<std::string, Rule::ObjectProxy*>>;

struct ExecutionOptions {
    /// Nodes whose outputs stay available after the run (for listings and print-outs).
    std::set<std::string> keep;
    /// Keep every node's outputs (for --save).
    bool keep_all = false;
    /// With a memory of the runs before: whether a node's outputs are worth keeping in it for
    /// the next run once the run is done with them; those that are not go after their last use,
    /// as without a memory, and the node runs again next time. Unset: all are kept (--watch).
    std::function<bool(const Rule::ObjectProxyMap&)> worth_keeping;
};

/// Runs a validated graph through the host, node by node in dependency order. A node's outputs
/// are released as soon as the last node that takes them has run, unless they are to be kept,
/// so a long chain over a large table holds only the tables in flight. With a memory of the runs
/// before, every execution is kept in it instead, and a node whose key is unchanged (nor any
/// node upstream ran) takes the results it made then. What else a run makes (notes, pages,
/// values for scripts, progress) is made by its observers.
class GraphExecutor {
public:
    /// `memory`, when given, must outlive the executor.
    GraphExecutor(const Graph& graph, std::vector<std::size_t> order,
                  const ExternalObjects& external, RerunMemory* memory = nullptr);
    ~GraphExecutor();

    /// Tells `observer` of the runs from now on; it must outlive them.
    void AddObserver(RunObserver& observer) { m_observers.push_back(&observer); }

    void Run(const ExecutionOptions& options);

    /// One report per node, in execution order.
    const std::vector<NodeReport>& Reports() const noexcept { return m_reports; }

    /// The node of the graph with id `node`, found in constant time, or null.
    const NodeSpec* FindNode(const std::string& node) const;

    /// The outputs of a node that ran and is kept (or is being reported to the observers), or
    /// null.
    const Rule::ObjectProxyMap* Outputs(const std::string& node) const;

private:
    struct Missing {
        std::string port;
        Link link;
        std::string why;
    };
    void RunNode(const NodeStep& step, NodeReport& report);
    /// Takes the results `kept` made in a run before, as that run reported them; `inputs` is
    /// the execution made for this run, with its inputs (one brought back from a file has none).
    void TakeKept(const NodeStep& step, Rule::NodeExecution& kept,
                  const Rule::NodeExecution& inputs, const NodeReport& before, NodeReport& report);
    void Hold(std::size_t index, std::unique_ptr<Rule::NodeExecution> execution,
              std::optional<NodeKey> key);
    /// The nodes of the graph `node` takes from that did not take their results again.
    std::vector<std::string> SourcesRan(const NodeSpec& node) const;
    NodeKey KeyOf(const NodeSpec& node, const Rule::NodeExecution& execution) const;
    void SummarizeOutputs(const NodeStep& step, NodeReport& report) const;
    Rule::ObjectProxy* Resolve(const Link& link) const;
    bool FindMissingInput(const NodeSpec& node, Missing& missing) const;

    const Graph& m_graph;
    NodeIndex m_index;
    std::vector<std::size_t> m_order;
    const ExternalObjects& m_external;
    RerunMemory* m_memory;
    std::vector<std::unique_ptr<Rule::NodeExecution>> m_owned;  // by node index, without memory
    std::vector<Rule::NodeExecution*> m_executions;             // by node index
    std::vector<NodeStatus> m_status;                           // by node index
    std::vector<std::string> m_keys;                            // by node index, of this run
    std::vector<bool> m_reused;                                 // by node index
    std::vector<NodeReport> m_reports;
    WriteTargets m_write_targets;
    std::vector<RunObserver*> m_observers;
};

}  // namespace Zavrel::Runner
