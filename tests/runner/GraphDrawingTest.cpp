// The graph as the page draws it and the DOT file writes it: boxes with their ports, literals
// and states, wires from port to port, problems marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <plovdex_test/PageTexts.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"
#include "page/DotWriter.hpp"
#include "page/DrawnGraph.hpp"
#include "page/GraphPicture.hpp"

namespace Zavrel::Runner::Page {
namespace {

using PlovdexTest::Contains;

// Checks what DrawGraph makes of a graph, and what WriteDot and AppendGraphPicture write from the
// result. A test's JSON goes through Load to a Graph; DrawGraph joins it with the reports of a
// run, the errors of ValidateGraph and the ids of loaded results, and a test passes {} for those
// it does not need. Boxes are looked up by id with Find and their ports compared as short texts
// made by Ports. DOT output is searched for exact pieces, while the picture is queried with XPath
// through PageTexts. Several tests share kParts, so a change to it changes what they expect.
Graph Load(const std::string& text) {
    LoadedGraph loaded = LoadGraphText(text, "graph.json");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list. Unknown kinds and ports get past this point: ValidateGraph is what reports them.
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front().Format();
    return loaded.graph;
}

// Ports as "name", "name=value" and "!name" for a faulty one.
std::vector<std::string> Ports(const std::vector<DrawnPort>& ports) {
    std::vector<std::string> names;
    for (const DrawnPort& port : ports) {
        // A port fed by a link has no value and shows as its bare name, as outputs do. A faulty
        // literal shows both marks, as in "!File=12".
        names.push_back((port.faulty ? "!" : "") + port.name +
                        (port.value.empty() ? "" : "=" + port.value));
    }
    return names;
}

// Returns a reference into the graph it is given, so callers keep that graph in a variable for as
// long as they use the node.
const DrawnNode& Find(const DrawnGraph& drawn, const std::string& id) {
    const auto found = std::find_if(drawn.nodes.begin(), drawn.nodes.end(),
                                    [&](const DrawnNode& node) { return node.id == id; });
    EXPECT_NE(found, drawn.nodes.end()) << id;
    return *found;
}

// The inputs of "cheap" are deliberately out of port order, and "filter" takes the same link
// twice. The nodes' positions matter too: the DOT test expects parts, cheap and filter to be n0,
// n1 and n2.
const char* const kParts = R"({"nodes": [
    {"id": "parts", "kind": "ReadTable", "inputs": {"File": "parts.csv"}},
    {"id": "cheap", "kind": "ConstructFilter",
     "inputs": {"Value": "50", "Column": "Price", "Operator": "LessThan"}},
    {"id": "filter", "kind": "ApplyFilter",
     "inputs": {"Table": {"link": "parts.Table"},
                "Filter": [{"link": "cheap.Filter"}, {"link": "cheap.Filter"}],
                "Column": ["Part", "Name"]}}]})";

TEST(GraphDrawing, BoxesShowGivenInputsInPortOrderAndEveryOutput) {
    const DrawnGraph drawn = DrawGraph(Load(kParts), {}, {}, {});
    ASSERT_EQ(drawn.nodes.size(), 3u);
    // The file gives Value, Column, Operator; the box shows them in the order of the kind's ports.
    // Texts keep their quotes, which tells the text "50" from the number 50.
    EXPECT_EQ(
        Ports(Find(drawn, "cheap").inputs),
        (std::vector<std::string>{"Column=\"Price\"", "Operator=\"LessThan\"", "Value=\"50\""}));
    const DrawnNode& filter = Find(drawn, "filter");
    // The title is the display name of the kind, not the "ApplyFilter" written in the file.
    EXPECT_EQ(filter.title, "Apply Filter");
    // Filter holds two links but is one port of the box; the second link shows only as a second
    // wire.
    EXPECT_EQ(Ports(filter.inputs),
              (std::vector<std::string>{"Table", "Filter", "Column=[\"Part\", \"Name\"]"}));
    // Outputs are drawn whether or not a link takes them. "Indicies" is the port's actual name, so
    // its spelling has to stay.
    EXPECT_EQ(Ports(filter.outputs),
              (std::vector<std::string>{"FilteredTable", "Indicies", "Cells"}));
    EXPECT_EQ(filter.anchor, "node-filter");
    // A wire per link, both elements of a list included.
    std::vector<std::string> wires;
    for (const DrawnWire& wire : drawn.wires) {
        // A wire holds positions, not names: from and to index the nodes, from_port the outputs of
        // the one and to_port the inputs of the other.
        wires.push_back(
            drawn.nodes[wire.from].id + "." + drawn.nodes[wire.from].outputs[wire.from_port].name +
            ">" + drawn.nodes[wire.to].id + "." + drawn.nodes[wire.to].inputs[wire.to_port].name);
    }
    EXPECT_EQ(wires,
              (std::vector<std::string>{"parts.Table>filter.Table", "cheap.Filter>filter.Filter",
                                        "cheap.Filter>filter.Filter"}));
}

TEST(GraphDrawing, StatesComeFromTheReportsOfTheRun) {
    const Graph graph = Load(kParts);
    std::vector<NodeReport> reports(3);
    reports[0].id = "parts";
    reports[0].status = NodeStatus::Succeeded;
    reports[1].id = "cheap";
    reports[1].status = NodeStatus::Succeeded;
    // One warning is enough to turn a node that succeeded into WithMessages; "parts", with the
    // same status and no warning, stays Succeeded.
    reports[1].warnings.push_back("careful");
    reports[2].id = "filter";
    reports[2].status = NodeStatus::Failed;
    const DrawnGraph drawn = DrawGraph(graph, reports, {}, {});
    EXPECT_EQ(Find(drawn, "parts").state, BoxState::Succeeded);
    EXPECT_EQ(Find(drawn, "cheap").state, BoxState::WithMessages);
    EXPECT_EQ(Find(drawn, "filter").state, BoxState::Failed);
    // Nothing ran: every box is not run.
    for (const DrawnNode& node : DrawGraph(graph, {}, {}, {}).nodes) {
        EXPECT_EQ(node.state, BoxState::NotRun) << node.id;
    }
}

// A graph that fails its checks: the nodes its problems name are invalid, the ports they name
// faulty, and what the file gives that the kinds do not have is drawn too, marked.
TEST(GraphDrawing, ProblemsMarkTheirNodesAndPorts) {
    // Each fault is there for a check below: a number as a file name, the unknown port "Fiel", the
    // unknown output "Tabel", the unknown kind "WriteTabel", and links to "gone" and "kept", which
    // are not nodes of this graph.
    const Graph graph = Load(R"({"nodes": [
        {"id": "read", "kind": "ReadTable", "inputs": {"File": 12, "Fiel": "x.csv"}},
        {"id": "cell", "kind": "GetCell", "inputs": {"Table": {"link": "read.Tabel"}}},
        {"id": "odd", "kind": "WriteTabel", "inputs": {"Table": {"link": "read.Table"}}},
        {"id": "fine", "kind": "GetRow",
         "inputs": {"Table": {"link": "odd.Table"}, "RowNumber": 1}},
        {"id": "far", "kind": "GetRow",
         "inputs": {"Table": {"link": "gone.Table"}, "RowNumber": {"link": "kept.Number"}}}]})");
    const GraphErrors errors = ValidateGraph(graph).errors;
    // Only DrawGraph is told that "kept" is a loaded result. That is the one thing that sets it
    // apart from "gone".
    const DrawnGraph drawn = DrawGraph(graph, {}, errors, {"kept"});

    const DrawnNode& read = Find(drawn, "read");
    EXPECT_EQ(read.state, BoxState::Invalid);
    // The port that the kind does not have comes after the one it has, and both are marked.
    EXPECT_EQ(Ports(read.inputs), (std::vector<std::string>{"!File=12", "!Fiel=\"x.csv\""}));
    const DrawnNode& cell = Find(drawn, "cell");
    // Table is marked because its link names an output that "read" lacks. Column and Row are not
    // in the file at all and are drawn because a problem names them as missing.
    EXPECT_EQ(Ports(cell.inputs), (std::vector<std::string>{"!Table", "!Column", "!Row"}));
    // The output the link names that the node does not have.
    EXPECT_EQ(Ports(read.outputs), (std::vector<std::string>{"Table", "!Tabel"}));
    // A kind that does not exist: the node is invalid, its ports as the file gives them.
    const DrawnNode& odd = Find(drawn, "odd");
    EXPECT_EQ(odd.state, BoxState::Invalid);
    EXPECT_EQ(odd.title, "WriteTabel");
    EXPECT_EQ(Ports(odd.inputs), (std::vector<std::string>{"Table"}));
    // With no known kind to list the outputs, this one is there because "fine" links to
    // "odd.Table".
    EXPECT_EQ(Ports(odd.outputs), (std::vector<std::string>{"Table"}));
    // Taking input from an invalid node does not make a node invalid: "fine" has no problem of its
    // own.
    EXPECT_EQ(Find(drawn, "fine").state, BoxState::NotRun);
    // Links to what the graph does not hold: loaded results, or nothing at all.
    EXPECT_EQ(Find(drawn, "kept").state, BoxState::Loaded);
    EXPECT_EQ(Find(drawn, "gone").state, BoxState::Missing);
    // A missing node has no section on the page, so there is nothing for its box to link to.
    EXPECT_TRUE(Find(drawn, "gone").anchor.empty());
    // The five nodes of the file, and a box each for "kept" and "gone".
    EXPECT_EQ(drawn.nodes.size(), 7u);
    // One for each link, faulty or not: read to cell, read to odd, odd to fine, gone to far and
    // kept to far.
    EXPECT_EQ(drawn.wires.size(), 5u);
}

// A cycle's nodes are what is wrong with it, every one of them, not only the one its problem
// names; so are the wires that close it. A node feeding a cycle and one it feeds are not.
TEST(GraphDrawing, TheNodesAndWiresOfACycleAreMarked) {
    struct Case {
        const char* name;
        const char* graph;
        // In the order in which the nodes are drawn, since the comparison is of lists and not of
        // sets.
        std::vector<std::string> in_cycle;
        std::size_t cycle_wires;
    };
    // In "two_nodes" the wires between "add" and "more" are the two of the cycle. "row" feeds it
    // and "cell" is fed by it, so neither they nor their wires may be marked. A node linked to
    // itself is the smallest cycle, with one node and one wire.
    const Case cases[] = {
        {"two_nodes",
         R"({"nodes": [
             {"id": "row", "kind": "ConstructRow", "inputs": {"Cells": ["a"]}},
             {"id": "add", "kind": "AddRow",
              "inputs": {"Table": {"link": "more.ModifiedTable"}, "Row": [{"link": "row.Row"}]}},
             {"id": "more", "kind": "AddRow",
              "inputs": {"Table": {"link": "add.ModifiedTable"}, "Row": [{"link": "row.Row"}]}},
             {"id": "cell", "kind": "GetCell",
              "inputs": {"Table": {"link": "more.ModifiedTable"}, "Column": "a", "Row": 1}}]})",
         {"add", "more"},
         2},
        {"node_linked_to_itself",
         R"({"nodes": [{"id": "self", "kind": "AddRow",
             "inputs": {"Table": {"link": "self.ModifiedTable"}, "Row": []}}]})",
         {"self"},
         1},
        {"no_cycle", kParts, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Graph graph = Load(c.graph);
        const DrawnGraph drawn = DrawGraph(graph, {}, ValidateGraph(graph).errors, {});
        std::vector<std::string> in_cycle;
        for (const DrawnNode& node : drawn.nodes) {
            if (node.state == BoxState::InCycle) in_cycle.push_back(node.id);
        }
        EXPECT_EQ(in_cycle, c.in_cycle);
        // count_if gives a signed number, hence the cast of the expected size.
        EXPECT_EQ(std::count_if(drawn.wires.begin(), drawn.wires.end(),
                                [](const DrawnWire& wire) { return wire.in_cycle; }),
                  static_cast<std::ptrdiff_t>(c.cycle_wires));
        // The picture draws the loop back and names the state.
        std::string svg;
        AppendGraphPicture(drawn, svg);
        const auto backwards =
            PlovdexTest::PageTexts(svg, "//path[contains(@class, 'backwards')]/title");
        // There is no value when the picture cannot be read as XML. The query after this one
        // relies on that check, as it reads the same text.
        ASSERT_TRUE(backwards.has_value()) << svg;
        // One wire runs backwards even in the cycle of two: the other goes forward like any wire,
        // and only the one that closes the loop turns back.
        EXPECT_EQ(backwards->size(), c.cycle_wires == 0 ? 0u : 1u);
        // The class is matched whole, so a box counts only if in-cycle is its one state.
        EXPECT_EQ(PlovdexTest::PageTexts(svg, "//*[@class='box in-cycle']/@data-node")->size(),
                  c.in_cycle.size());
    }
}

// A node with notes keeps its state and gets a mark saying how many; one without has none.
TEST(GraphDrawing, NodesWithNotesAreMarked) {
    const Graph graph = Load(kParts);
    // Two reports for three nodes: "filter" has none, and drawing must cope with that.
    std::vector<NodeReport> reports(2);
    reports[0].id = "parts";
    reports[0].status = NodeStatus::Succeeded;
    // The notes are left blank, since only their number is drawn.
    reports[0].notes.resize(2);
    reports[1].id = "cheap";
    reports[1].status = NodeStatus::Succeeded;
    const DrawnGraph drawn = DrawGraph(graph, reports, {}, {});
    // Notes weigh less than warnings, which would have made this WithMessages.
    EXPECT_EQ(Find(drawn, "parts").state, BoxState::Succeeded);
    EXPECT_EQ(Find(drawn, "parts").notes, 2u);
    EXPECT_EQ(Find(drawn, "cheap").notes, 0u);
    std::string svg;
    AppendGraphPicture(drawn, svg);
    // The inner condition keeps only boxes with a note-mark directly inside them, so this names
    // the marked nodes and shows that "cheap" is not one.
    EXPECT_EQ(*PlovdexTest::PageTexts(
                  svg, "//*[starts-with(@class, 'box ')][*[@class='note-mark']]/@data-node"),
              std::vector<std::string>{"parts"});
    EXPECT_EQ(*PlovdexTest::PageTexts(svg, "//*[@class='note-mark']/*[name()='title']"),
              std::vector<std::string>{"2 note(s)"});
}

// Each wire says what crossed it in the run, as the summary of the output it comes from
// gives it: a table's rows and columns, a list's length; nothing for other objects, or when
// the source did not run.
TEST(GraphDrawing, WiresSayWhatCrossedThem) {
    const Graph graph = Load(R"({"nodes": [
        {"id": "parts", "kind": "ReadTable", "inputs": {"File": "parts.csv"}},
        {"id": "cheap", "kind": "ConstructFilter",
         "inputs": {"Value": "50", "Column": "Price", "Operator": "LessThan"}},
        {"id": "groups", "kind": "GroupBy",
         "inputs": {"Table": {"link": "parts.Table"}, "Column": "Supplier"}},
        {"id": "filter", "kind": "ApplyFilter",
         "inputs": {"Table": {"link": "groups.GroupedTables"}, "Filter": {"link": "cheap.Filter"}}},
        {"id": "write", "kind": "WriteTable",
         "inputs": {"File": "x.csv", "Table": {"link": "filter.FilteredTable"}}}]})");
    const auto report = [](const char* id, std::vector<OutputSummary> outputs) {
        NodeReport node;
        node.id = id;
        node.status = NodeStatus::Succeeded;
        node.outputs = std::move(outputs);
        return node;
    };
    // A list length of 0, the default, means that the output is not a list, so this helper cannot
    // describe an empty list.
    const auto summary = [](const char* port, const char* type, const char* description,
                            std::size_t list = 0) {
        OutputSummary output;
        output.port = port;
        output.type = type;
        output.description = description;
        output.is_list = list != 0;
        output.count = list;
        return output;
    };
    const OutputSummary table = summary("Table", "Table", "14 X 5");
    // It has a description, yet its wire stays bare: a filter is neither a table nor a list.
    const OutputSummary filter = summary("Filter", "TableFilter", "Price < 50");
    // A list of three tables has no rows and columns of its own, so the wire gives the length,
    // "[3]".
    const OutputSummary groups = summary("GroupedTables", "Table", "", 3);
    // No link takes this output, so its summary must not appear on any wire.
    const OutputSummary other = summary("Value", "String", "", 3);
    // "filter" and "write" have no report, so the wire between them has nothing to say.
    const std::vector<NodeReport> reports = {report("parts", {table}), report("cheap", {filter}),
                                             report("groups", {groups, other})};
    std::vector<std::string> carried;
    for (const DrawnWire& wire : DrawGraph(graph, reports, {}, {}).wires) {
        carried.push_back(wire.carried);
    }
    // parts to groups, groups to filter, cheap to filter, filter (not run) to write.
    EXPECT_EQ(carried, (std::vector<std::string>{"14 X 5", "[3]", "", ""}));
}

TEST(GraphDrawing, AnchorsAreUniqueAndFitForAUrl) {
    struct Case {
        const char* id;
        const char* anchor;
    };
    // Letters, digits and "-" stay; any other byte becomes "_" and two lower-case hex digits, so a
    // space is "_20". The underscore is escaped as well, as "_5f", or "a b" and "a_20b" would
    // share an anchor. A letter of two bytes gives two escapes. The last id is written as two
    // literals because "e" and "b" are hex digits and would be read as part of "\xBD".
    const Case cases[] = {
        {"parts", "node-parts"},
        {"write-groups", "node-write-groups"},
        {"a b", "node-a_20b"},
        {"a_20b", "node-a_5f20b"},  // not the anchor of "a b"
        {"x\"><i>", "node-x_22_3e_3ci_3e"},
        {"\xC5\xBD"
         "ebra",
         "node-_c5_bdebra"},
    };
    std::set<std::string> anchors;
    for (const Case& c : cases) {
        EXPECT_EQ(NodeAnchor(c.id), c.anchor) << c.id;
        anchors.insert(NodeAnchor(c.id));
    }
    // A set drops duplicates, so two ids with the same anchor would make it smaller than the table
    // of cases.
    EXPECT_EQ(anchors.size(), std::size(cases));
}

TEST(GraphDot, NodesWithPortsAndAnEdgePerLink) {
    const DrawnGraph drawn = DrawGraph(Load(kParts), {}, {}, {});
    const std::string dot = WriteDot(drawn, "dir/\"quoted\".json");
    // rfind from position 0 can match only at the very start, so this asks whether the text begins
    // so. The quotes in the name are escaped with a backslash.
    EXPECT_EQ(dot.rfind("digraph \"dir/\\\"quoted\\\".json\" {\n  rankdir=LR;\n", 0), 0u) << dot;
    EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
    // The number after n is the node's position, and those after i and o are the positions of its
    // ports: "n0:o0:e -> n2:i0:w" is parts.Table to filter.Table, leaving on the right and
    // arriving on the left. The repeated n1 edge is one piece, so both links must be written, one
    // after the other.
    for (const char* part :
         {"  n0 [id=\"parts\", label=<", "  n2 [id=\"filter\", label=<",
          "<TD PORT=\"i2\" ALIGN=\"LEFT\">Column = [&quot;Part&quot;, &quot;Name&quot;]</TD>",
          "<TD PORT=\"o1\" ALIGN=\"RIGHT\">Indicies</TD>", "  n0:o0:e -> n2:i0:w;\n",
          "  n1:o0:e -> n2:i1:w;\n  n1:o0:e -> n2:i1:w;\n", "<B>filter</B>"}) {
        EXPECT_TRUE(Contains(dot, part)) << part << "\n" << dot;
    }
    const std::regex edge("n[0-9]+:o[0-9]+:e -> n[0-9]+:i[0-9]+:w;");
    // The empty braces are the end iterator. Counting all the edges shows that there are none
    // besides the three looked for above.
    EXPECT_EQ(std::distance(std::sregex_iterator(dot.begin(), dot.end(), edge), {}), 3);
}

TEST(GraphDot, TextsOfTheFileCannotBreakTheLabels) {
    const DrawnGraph drawn = DrawGraph(Load(R"({"nodes": [
        {"id": "a<b>&\"c\"", "kind": "ReadTable", "inputs": {"File": "x<y>.csv"}}]})"),
                                       {}, {}, {});
    const std::string dot = WriteDot(drawn, "g");
    // The same id is written under two rules. In a quoted string only the quotes need a backslash,
    // and "<" and "&" stay as they are.
    EXPECT_TRUE(Contains(dot, "[id=\"a<b>&\\\"c\\\"\", label=<")) << dot;
    // Between the angle brackets of a label the text is markup, so here the id needs entities
    // instead.
    EXPECT_TRUE(Contains(dot, "<B>a&lt;b&gt;&amp;&quot;c&quot;</B>")) << dot;
    EXPECT_TRUE(Contains(dot, "File = &quot;x&lt;y&gt;.csv&quot;")) << dot;
}

TEST(GraphPicture, ABoxPerNodeLinkedToItsSectionAndAWirePerLink) {
    const Graph graph = Load(R"({"nodes": [
        {"id": "parts", "kind": "ReadTable", "inputs": {"File": "<parts>.csv"}},
        {"id": "filter", "kind": "ApplyFilter",
         "inputs": {"Table": {"link": "parts.Table"}, "Filter": [{"link": "loaded.Filter"}]}}]})");
    std::string svg;
    // "loaded" is passed as a loaded result, so the link to it gets a box although the graph has
    // no such node.
    AppendGraphPicture(DrawGraph(graph, {}, {}, {"loaded"}), svg);
    const auto boxes = PlovdexTest::PageTexts(svg, "//*[starts-with(@class, 'box ')]/@data-node");
    ASSERT_TRUE(boxes.has_value()) << "not well-formed:\n" << svg;
    // Boxes for loaded results come after the graph's own nodes.
    EXPECT_EQ(*boxes, (std::vector<std::string>{"parts", "filter", "loaded"}));
    // Three boxes but two links: a loaded result has no section on the page to lead to.
    EXPECT_EQ(*PlovdexTest::PageTexts(svg, "//a/@href"),
              (std::vector<std::string>{"#node-parts", "#node-filter"}));
    EXPECT_EQ(*PlovdexTest::PageTexts(svg, "//path[starts-with(@class, 'wire')]/title"),
              (std::vector<std::string>{"parts.Table \u2192 filter.Table",
                                        "loaded.Filter \u2192 filter.Filter"}));
    // The parentheses make [1] the first text of the whole result, not the first within each
    // parent.
    EXPECT_EQ(*PlovdexTest::PageTexts(svg, "(//*[@class='box loaded']//text)[1]"),
              (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(Contains(svg, "File = &quot;&lt;parts&gt;.csv&quot;")) << svg;
    // This also rules out an xmlns declaration for SVG, whose name begins with "http", so the
    // picture has to go without one.
    EXPECT_FALSE(Contains(svg, "http")) << "nothing names a place elsewhere";
}

}  // namespace
}  // namespace Zavrel::Runner::Page
