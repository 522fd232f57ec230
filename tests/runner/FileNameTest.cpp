// File names in a graph mean files beside the graph, wherever the runner is started.
#include <gtest/gtest.h>

#include <plovdex_test/ScopedVariable.hpp>

#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"
#include "run/InputBuilder.hpp"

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
        {"/data/parts.csv", "/data/parts.csv"},  // absolute
        // Variables and ~ are expanded first, for every node: the result may be relative too.
        {"$PARTS_DIR/parts.csv", "/srv/parts/parts.csv"},
        {"${PARTS_NAME}x.csv", "examples/parts/cheapx.csv"},
        {"~/parts.csv", "/home/user/parts.csv"},
        {"", ""},  // the node reports an empty name itself
    };
    const PlovdexTest::ScopedVariable dir("PARTS_DIR", "/srv/parts");
    const PlovdexTest::ScopedVariable name("PARTS_NAME", "cheap");
    const PlovdexTest::ScopedVariable home("HOME", "/home/user");
    for (const Case& c : cases) {
        EXPECT_EQ(builder.ResolveLiteralFileName(c.written), c.meant) << c.written;
    }
    // A name made from data while running is not expanded: a cell cannot reach into the
    // environment. It is a file's name as it stands, found from the graph's folder.
    EXPECT_EQ(builder.ResolveFileName("$PARTS_DIR/parts.csv"),
              "examples/parts/$PARTS_DIR/parts.csv");
    EXPECT_EQ(builder.ResolveFileName("~/parts.csv"), "examples/parts/~/parts.csv");
    EXPECT_EQ(builder.ResolveFileName("parts.csv"), "examples/parts/parts.csv");

    Graph here;  // a graph in the current folder
    here.file = "parts.json";
    const InputBuilder local(here, [](const Link&) { return nullptr; });
    EXPECT_EQ(local.ResolveFileName("parts.csv"), "parts.csv");
}

// A reference that cannot be expanded is a problem of the graph, found before anything runs,
// and not a file of that very name.
TEST(GraphFileNames, AVariableThatIsNotSetIsAGraphErrorNamingIt) {
    const PlovdexTest::ScopedVariable unset("PLOVDEX_NOT_SET", nullptr);
    const LoadedGraph loaded = LoadGraphText(
        R"({"nodes": [
            {"id": "read", "kind": "ReadTable", "inputs": {"File": "$PLOVDEX_NOT_SET/parts.csv"}},
            {"id": "write", "kind": "WriteTable",
             "inputs": {"File": ["ok.csv", "${PLOVDEX_NOT_SET}x.csv"], "Table": {"link": "read.Table"}}},
            {"id": "broken", "kind": "ReadXml", "inputs": {"File": "${PLOVDEX x.xml"}}]})",
        "graph.json");
    ASSERT_TRUE(loaded.errors.empty());
    const GraphErrors errors = ValidateGraph(loaded.graph).errors;
    std::string text;
    for (const GraphError& e : errors) text += e.Format() + "\n";
    EXPECT_EQ(errors.size(), 3u) << text;
    for (const char* expected :
         {"graph.json: node 'read', port 'File': the file name '$PLOVDEX_NOT_SET/parts.csv' names "
          "the variable $PLOVDEX_NOT_SET, which is not set",
          "node 'write', port 'File': the file name '${PLOVDEX_NOT_SET}x.csv' names the variable "
          "${PLOVDEX_NOT_SET}",
          "node 'broken', port 'File': the file name '${PLOVDEX x.xml' has a ${ that names no "
          "variable"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n--- got:\n" << text;
    }
}

}  // namespace
}  // namespace Zavrel::Runner
