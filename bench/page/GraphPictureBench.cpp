// Drawing the picture of a chain of N Apply Filters that all take one filter: the filter's wires
// cross ever more columns, so a layout or a drawing that pays per column crossed grows with the
// square of N. Counter: bytes, of the picture drawn.

#include <benchmark/benchmark.h>

#include <string>

#include "graph/GraphLoader.hpp"
#include "page/DrawnGraph.hpp"
#include "page/GraphPicture.hpp"

namespace {

using namespace Zavrel::Runner;

Graph Chain(std::size_t count) {
    std::string text =
        R"({"nodes": [{"id": "parts", "kind": "ReadTable", "inputs": {"File": "p.csv"}},
        {"id": "filter", "kind": "ConstructFilter",
         "inputs": {"Column": "Qty", "Operator": "GreaterThan", "Value": "0"}})";
    std::string table = "parts.Table";
    for (std::size_t n = 0; n < count; ++n) {
        const std::string id = "apply-" + std::to_string(n);
        text += R"(, {"id": ")" + id +
                R"(", "kind": "ApplyFilter", "inputs": {"Table": {"link": ")" + table +
                R"("}, "Filter": {"link": "filter.Filter"}}})";
        table = id + ".FilteredTable";
    }
    return LoadGraphText(text + "]}", "chain.json").graph;
}

void BM_ChainSharingOneFilter(benchmark::State& state) {
    const Graph graph = Chain(static_cast<std::size_t>(state.range(0)));
    const Page::DrawnGraph drawn = Page::DrawGraph(graph, {}, {}, {});
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string svg;
        Page::AppendGraphPicture(drawn, svg);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ChainSharingOneFilter)
    ->RangeMultiplier(4)
    ->Range(500, 8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
