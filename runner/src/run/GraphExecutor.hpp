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
#include "notes/NodeRun.hpp"
#include "notes/TableOrigins.hpp"
#include "run/NodeReport.hpp"
#include "run/WriteTargets.hpp"

namespace Zavrel::Runner {

/// Objects that exist outside the graph (results brought back with --load), by node and port.
using ExternalObjects = std::map<std::string, std::map<std::string, Rule::ObjectProxy*>>;

struct ExecutionOptions {
    /// Nodes whose outputs stay available after the run (for listings and print-outs).
    std::set<std::string> keep;
    /// Keep every node's outputs (for --save).
    bool keep_all = false;
    /// Report progress on stderr once the run has taken more than a second.
    bool progress = false;
    /// Take each output's whole value for scripts (--json), with at most this many rows of a
    /// table (0: all); none: only the summary.
    std::optional<std::size_t> script_rows;
    /// Called for each node in execution order once it has run or been passed over, while
    /// its outputs are still held (Outputs gives them), so they can be shown without keeping
    /// them to the end.
    std::function<void(const NodeReport&)> after_node;
    /// Threads the notes may read a large table file with.
    unsigned threads = 1;
};

/// Runs a validated graph through the host, node by node in dependency order. A node's outputs
/// are released as soon as the last node that takes them has run, unless they are to be kept,
/// so a long chain over a large table holds only the tables in flight.
class GraphExecutor {
public:
    GraphExecutor(const Graph& graph, std::vector<std::size_t> order,
                  const ExternalObjects& external);
    ~GraphExecutor();

    void Run(const ExecutionOptions& options);

    /// One report per node, in execution order.
    const std::vector<NodeReport>& Reports() const noexcept { return m_reports; }

    /// The outputs of a node that ran and is kept (or is being reported to after_node), or
    /// null.
    const Rule::ObjectProxyMap* Outputs(const std::string& node) const;

private:
    struct Missing {
        std::string port;
        Link link;
        std::string why;
    };
    void RunNode(std::size_t index, const ExecutionOptions& options, NodeReport& report);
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
    TableOrigins m_origins;         // what the notes learnt of tables read from files
    std::vector<NoteList> m_notes;  // by report, until the run is over
};

}  // namespace Zavrel::Runner
