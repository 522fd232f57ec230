// What the executor tells those who watch a run, and when: each node that runs before it runs,
// per output, after it ran and once its report is complete, while its outputs are held; a node
// that was not run only once its report is complete; outputs let go only after their last
// taker, and said before they go.
#include <gtest/gtest.h>

#include <plovdex_test/PluginTest.hpp>
#include <string>
#include <vector>

#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"
#include "run/GraphExecutor.hpp"
#include "run/RunObserver.hpp"

namespace Zavrel::Runner {
namespace {

// Writes down every call, with what the executor holds of the node at that moment.
class Recorder final : public RunObserver {
public:
    Recorder(const Graph& graph, const GraphExecutor& executor)
        : m_graph(graph), m_executor(executor) {}

    void RunStarting(std::size_t count) override {
        events.push_back("run of " + std::to_string(count));
    }
    void NodeStarting(const NodeStep& step) override {
        events.push_back("starting " + step.node->id + Inputs(step));
    }
    void OutputSummarized(const NodeStep& step, const Rule::ObjectProxy& /*object*/,
                          OutputSummary& summary) override {
        events.push_back("output " + step.node->id + "." + summary.port);
    }
    void NodeRan(const NodeStep& step, NodeReport& report) override {
        events.push_back("ran " + step.node->id + " " + StatusWord(report.status));
        report.notes.push_back({"test::Ran", "told after the run"});
    }
    void NodeReported(const NodeStep& step, const NodeReport& report) override {
        events.push_back("reported " + std::to_string(step.position + 1) + "/" +
                         std::to_string(step.count) + " " + report.id +
                         (m_executor.Outputs(report.id) ? " with outputs" : ""));
    }
    void NodeReleased(std::size_t index) override {
        const std::string& id = m_graph.nodes[index].id;
        events.push_back("releasing " + id + (m_executor.Outputs(id) ? " with outputs" : ""));
    }
    void RunEnded(std::vector<NodeReport>& reports) override {
        events.push_back("end of " + std::to_string(reports.size()));
    }

    std::vector<std::string> events;

private:
    static std::string Inputs(const NodeStep& step) {
        return step.execution && !step.execution->GetInputs().empty() ? " with inputs" : "";
    }

    const Graph& m_graph;
    const GraphExecutor& m_executor;
};

class RunObserverTest : public PlovdexTest::PluginTest {};

TEST_F(RunObserverTest, IsToldOfEachNodeInOrderWhileItsOutputsAreHeld) {
    // A row in a table; a Get Row that fails, so the table made of its row is not run; a Get
    // Cell that takes the table last.
    const LoadedGraph loaded = LoadGraphText(R"({"nodes": [
        {"id": "row", "kind": "ConstructRow", "inputs": {"Cells": ["x"]}},
        {"id": "table", "kind": "ConstructTable",
         "inputs": {"Header": ["A"], "Rows": [{"link": "row.Row"}]}},
        {"id": "bad", "kind": "GetRow", "inputs": {"Table": {"link": "table.Table"}, "RowNumber": 5}},
        {"id": "never", "kind": "ConstructTable",
         "inputs": {"Header": ["A"], "Rows": [{"link": "bad.Row"}]}},
        {"id": "cell", "kind": "GetCell",
         "inputs": {"Table": {"link": "table.Table"}, "Column": "A", "Row": 1}}]})",
                                             "observed.json");
    ASSERT_TRUE(loaded.errors.empty()) << loaded.errors[0].Format();
    const ValidatedGraph validated = ValidateGraph(loaded.graph);
    ASSERT_TRUE(validated.errors.empty()) << validated.errors[0].Format();
    const ExternalObjects none;
    GraphExecutor executor(loaded.graph, validated.order, none);
    Recorder recorder(loaded.graph, executor);
    executor.AddObserver(recorder);
    ExecutionOptions options;
    options.keep.insert("cell");
    executor.Run(options);

    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "run of 5",
                                   "starting row with inputs",
                                   "output row.Row",
                                   "ran row succeeded",
                                   "reported 1/5 row with outputs",
                                   "starting table with inputs",
                                   "output table.Table",
                                   "ran table succeeded",
                                   "reported 2/5 table with outputs",
                                   "releasing row with outputs",
                                   "starting bad with inputs",
                                   "ran bad failed",
                                   "reported 3/5 bad with outputs",
                                   "reported 4/5 never",
                                   "releasing bad with outputs",
                                   "starting cell with inputs",
                                   "output cell.Cell",
                                   "ran cell succeeded",
                                   "reported 5/5 cell with outputs",
                                   "releasing table with outputs",
                                   "end of 5",
                               }));
    // What an observer adds when told that a node ran is the node's; one not run gets nothing.
    for (const NodeReport& report : executor.Reports()) {
        EXPECT_EQ(report.notes.size(), report.status == NodeStatus::NotRun ? 0u : 1u) << report.id;
    }
    // The kept node's outputs outlast the run; the others are gone.
    EXPECT_NE(executor.Outputs("cell"), nullptr);
    EXPECT_EQ(executor.Outputs("table"), nullptr);
}

}  // namespace
}  // namespace Zavrel::Runner
