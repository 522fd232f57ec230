// Graphs far longer than a person writes, as a generator makes them: a chain of nodes runs to
// its end and a cycle through all of them is named, with no step that costs the number of nodes
// for each node and no recursion as deep as the graph.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RunnerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using Zavrel::Runner::Testing::FreshDirectory;
using Zavrel::Runner::Testing::RunResult;
using Zavrel::Runner::Testing::RunRunner;

// Add Row node `i` taking the table of node `source`.
std::string AddRowNode(int i, const std::string& source) {
    return R"({"id": "n)" + std::to_string(i) +
           R"(", "kind": "AddRow", "inputs": {"Table": {"link": ")" + source + R"("}, "Row": []}})";
}

std::string ModifiedTableOf(int i) { return "n" + std::to_string(i) + ".ModifiedTable"; }

TEST(LongGraphTest, AChainOfTwentyThousandNodesRunsToItsEnd) {
    constexpr int kNodes = 20000;
    std::string graph =
        R"({"nodes": [{"id": "n0", "kind": "ConstructTable", "inputs": {"Header": ["A"]}})";
    for (int i = 1; i < kNodes; ++i) {
        graph += ",\n" + AddRowNode(i, i == 1 ? "n0.Table" : ModifiedTableOf(i - 1));
    }
    graph += "]}";
    const fs::path directory = FreshDirectory("long-graph-chain");
    std::ofstream(directory / "graph.json") << graph;

    const RunResult run = RunRunner({"graph.json"}, directory);

    EXPECT_EQ(run.status, 0) << run.err;
    const std::string last = "n" + std::to_string(kNodes - 1) + " (AddRow): succeeded";
    EXPECT_NE(run.out.find(last), std::string::npos);
    EXPECT_NE(
        run.out.find(std::to_string(kNodes) + " nodes: " + std::to_string(kNodes) + " succeeded"),
        std::string::npos);
}

TEST(LongGraphTest, ACycleThroughAHundredThousandNodesIsNamed) {
    constexpr int kNodes = 100000;
    std::string graph = R"({"nodes": [)";
    for (int i = 0; i < kNodes; ++i) {
        if (i != 0) graph += ",\n";
        graph += AddRowNode(i, ModifiedTableOf((i + 1) % kNodes));
    }
    graph += "]}";
    const fs::path directory = FreshDirectory("long-graph-cycle");
    std::ofstream(directory / "graph.json") << graph;

    const RunResult run = RunRunner({"graph.json"}, directory);

    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("node 'n0': the node is part of a cycle: n0 -> n99999 -> n99998"),
              std::string::npos);
    EXPECT_EQ(run.out, "");
}

// The file names the far end of a long chain first, so each walk for a cycle starts there: the
// chain must be walked once, not once for each of its nodes.
TEST(LongGraphTest, ACycleBehindAHundredThousandNodesIsNamedOnce) {
    constexpr int kNodes = 100000;
    std::string graph = R"({"nodes": [)";
    for (int i = kNodes - 1; i >= 0; --i) {
        graph += AddRowNode(i, i == 0 ? "a.ModifiedTable" : ModifiedTableOf(i - 1)) + ",\n";
    }
    graph +=
        R"({"id": "a", "kind": "AddRow", "inputs": {"Table": {"link": "b.ModifiedTable"}, "Row": []}},
  {"id": "b", "kind": "AddRow", "inputs": {"Table": {"link": "a.ModifiedTable"}, "Row": []}}]})";
    const fs::path directory = FreshDirectory("long-graph-behind-cycle");
    std::ofstream(directory / "graph.json") << graph;

    const RunResult run = RunRunner({"graph.json"}, directory);

    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the node is part of a cycle: a -> b -> a;"), std::string::npos)
        << run.err.substr(0, 1000);
    EXPECT_NE(run.err.find("1 problem(s)"), std::string::npos) << run.err.substr(0, 1000);
}

}  // namespace
