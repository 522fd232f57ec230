#pragma once

#include <cstddef>
#include <vector>
#include <zavrel/rule/NodeExecution.hpp>

#include "graph/GraphModel.hpp"
#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// Where a run is: the node being run and its place in the run's order.
struct NodeStep {
    std::size_t index = 0;     // of the node in the graph
    std::size_t position = 0;  // in the run's order, from 0
    std::size_t count = 0;     // nodes in the run
    const NodeSpec* node = nullptr;
    /// The node's execution: its inputs, and once it has run its outputs; null for a node that
    /// was not run.
    const Rule::NodeExecution* execution = nullptr;
};

/// One who watches a run (the notes, the page, the values of --json, the progress line): the
/// executor runs the nodes and tells each of its observers, in the order they were added, what
/// happened. An observer keeps what it learns; the executor keeps nothing of any observer.
class RunObserver {
public:
    virtual ~RunObserver() = default;

    /// The run of `count` nodes begins.
    virtual void RunStarting(std::size_t /*count*/) {}
    /// A node is about to run; its inputs are set. Not called for a node that takes the results
    /// it made in a run before (--watch, --reuse): that node is told of only by
    /// OutputSummarized and NodeReported, and has nothing to add.
    virtual void NodeStarting(const NodeStep& /*step*/) {}
    /// An output of a node that has run, just summarized (the last of its report's outputs):
    /// for those who take more of each output than the summary does, in the same pass.
    virtual void OutputSummarized(const NodeStep& /*step*/, const Rule::ObjectProxy& /*object*/,
                                  OutputSummary& /*summary*/) {}
    /// A node has run, and its report has what the executor found (status, messages, outputs
    /// summarized). Its inputs and outputs are still there; what an observer adds to the report
    /// now belongs to the node, and so does what the host logs meanwhile. Not called for a node
    /// that was not run.
    virtual void NodeRan(const NodeStep& /*step*/, NodeReport& /*report*/) {}
    /// The node's report is as the executor leaves it (its time too), and its outputs are still
    /// held: for those who show each node as it comes. Called for every node, run or not.
    virtual void NodeReported(const NodeStep& /*step*/, const NodeReport& /*report*/) {}
    /// The outputs of the node with graph index `index` are about to be let go.
    virtual void NodeReleased(std::size_t /*index*/) {}
    /// Every node has had its turn: what an observer could finish only now goes into the
    /// reports, one per node in the run's order.
    virtual void RunEnded(std::vector<NodeReport>& /*reports*/) {}
};

}  // namespace Zavrel::Runner
