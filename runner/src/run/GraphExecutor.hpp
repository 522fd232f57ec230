#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <zavrel/rule/NodeExecution.hpp>

#include "graph/GraphModel.hpp"
#include "run/NodeReport.hpp"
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
};

/// Runs a validated graph through the host, node by node in dependency order. A node's outputs
/// are released as soon as the last node that takes them has run, unless they are to be kept,
/// so a long chain over a large table holds only the tables in flight. What else a run makes
/// (notes, pages, values for scripts, progress) is made by its observers.
class GraphExecutor {
public:
    GraphExecutor(const Graph& graph, std::vector<std::size_t> order,
                  const ExternalObjects& external);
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
    void SummarizeOutputs(const NodeStep& step, NodeReport& report) const;
    Rule::ObjectProxy* Resolve(const Link& link) const;
    bool FindMissingInput(const NodeSpec& node, Missing& missing) const;

    const Graph& m_graph;
    NodeIndex m_index;
    std::vector<std::size_t> m_order;
    const ExternalObjects& m_external;
    std::vector<std::unique_ptr<Rule::NodeExecution>> m_executions;  // by node index
    std::vector<NodeStatus> m_status;                                // by node index
    std::vector<NodeReport> m_reports;
    WriteTargets m_write_targets;
    std::vector<RunObserver*> m_observers;
};

}  // namespace Zavrel::Runner
