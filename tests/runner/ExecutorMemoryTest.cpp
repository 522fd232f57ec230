// What a run holds on to: a node's outputs go once the nodes that take them have run, so a chain
// of nodes holds the same number of host objects whatever its length.
#include <gtest/gtest.h>

#include <plovdex_test/PluginTest.hpp>
#include <string>
#include <zavrel/om/Object.hpp>

#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"
#include "run/GraphExecutor.hpp"

namespace Zavrel::Runner {
namespace {

// A small table filtered by `filters` Apply Filter nodes in a chain.
std::string ChainOfFilters(int filters) {
    std::string nodes = R"(
        {"id": "r1", "kind": "ConstructRow", "inputs": {"Cells": ["P-1", "4"]}},
        {"id": "r2", "kind": "ConstructRow", "inputs": {"Cells": ["P-2", "9"]}},
        {"id": "table", "kind": "ConstructTable",
         "inputs": {"Header": ["Part", "Qty"], "Rows": [{"link": "r1.Row"}, {"link": "r2.Row"}]}},
        {"id": "any", "kind": "ConstructFilter",
         "inputs": {"Column": "Qty", "Operator": "GreaterThanorEqual", "Value": "0"}})";
    std::string previous = "table.Table";
    for (int i = 0; i < filters; ++i) {
        const std::string id = "filter" + std::to_string(i);
        nodes += R"(, {"id": ")" + id +
                 R"(", "kind": "ApplyFilter", "inputs": {"Table": {"link": ")" + previous +
                 R"("}, "Filter": [{"link": "any.Filter"}]}})";
        previous = id + ".FilteredTable";
    }
    return R"({"nodes": [)" + nodes + "]}";
}

class ExecutorMemory : public PlovdexTest::PluginTest {
protected:
    // Host objects still alive after the run, while the executor is.
    long LiveAfterRun(int filters, bool keep_all) {
        const long before = static_cast<long>(OM::LiveObjectCount());
        const LoadedGraph loaded = LoadGraphText(ChainOfFilters(filters), "chain.json");
        EXPECT_TRUE(loaded.errors.empty());
        const ValidatedGraph validated = ValidateGraph(loaded.graph);
        EXPECT_TRUE(validated.errors.empty());
        const ExternalObjects none;
        GraphExecutor executor(loaded.graph, validated.order, none);
        ExecutionOptions options;
        options.keep_all = keep_all;
        executor.Run(options);
        for (const NodeReport& report : executor.Reports()) {
            EXPECT_TRUE(report.Clean()) << report.id << ": " << report.reason;
        }
        return static_cast<long>(OM::LiveObjectCount()) - before;
    }
};

TEST_F(ExecutorMemory, ChainLengthDoesNotChangeWhatTheRunHolds) {
    const long short_chain = LiveAfterRun(2, false);
    const long long_chain = LiveAfterRun(10, false);
    EXPECT_EQ(long_chain, short_chain);
    // Kept for --save, every node's outputs stay: the measure sees them.
    EXPECT_GT(LiveAfterRun(10, true), LiveAfterRun(2, true));
}

}  // namespace
}  // namespace Zavrel::Runner
