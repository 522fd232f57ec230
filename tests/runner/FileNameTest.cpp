// File names in a graph mean files beside the graph, wherever the runner is started.
#include <gtest/gtest.h>

#include "InputBuilder.hpp"

namespace Zavrel::Runner {
namespace {

TEST(GraphFileNames, RelativeNamesAreTakenFromTheGraphsFolder) {
    Graph graph;
    graph.file = "examples/parts/parts.json";
    graph.directory = graph.file.parent_path();
    const InputBuilder builder(graph, [](const Link&) { return nullptr; });
    struct Case {
        const char* written;
        const char* meant;
    };
    const Case cases[] = {
        {"parts.csv", "examples/parts/parts.csv"},
        {"out/cheap.csv", "examples/parts/out/cheap.csv"},
        {"../export/stock.tsv", "examples/export/stock.tsv"},
        {"/data/parts.csv", "/data/parts.csv"},            // absolute
        {"$PARTS_DIR/parts.csv", "$PARTS_DIR/parts.csv"},  // the host expands it
        {"~/parts.csv", "~/parts.csv"},
        {"", ""},  // the node reports an empty name itself
    };
    for (const Case& c : cases) EXPECT_EQ(builder.ResolveFileName(c.written), c.meant) << c.written;

    Graph here;  // a graph in the current folder
    here.file = "parts.json";
    const InputBuilder local(here, [](const Link&) { return nullptr; });
    EXPECT_EQ(local.ResolveFileName("parts.csv"), "parts.csv");
}

}  // namespace
}  // namespace Zavrel::Runner
