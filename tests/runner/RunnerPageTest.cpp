// The run as a page (--html) and as a DOT file (--dot), made by the real plovdex-run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/PageTexts.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <vector>
#include <zavrel/text/Utf8.hpp>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;
using PlovdexTest::Contains;

// Used here for the faulty graphs under "bad"; the graphs that run come from CopyExample.
const fs::path kData = fs::path(PLOVDEX_TEST_DATA_DIR) / "runner";

// A page that cannot be parsed fails the test here and yields an empty list, so callers can
// compare the result without a check of their own. The lists are compared in order, so the order
// of the matches on the page counts.
std::vector<std::string> Texts(const std::string& page, const std::string& xpath) {
    const auto texts = PlovdexTest::PageTexts(page, xpath.c_str());
    EXPECT_TRUE(texts.has_value()) << "the page is not well-formed";
    return texts.value_or(std::vector<std::string>{});
}

// A page that is not well-formed also counts 0, but Texts has recorded a failure by then, so an
// expected 0 cannot pass because of it.
std::size_t Count(const std::string& page, const std::string& xpath) {
    return Texts(page, xpath).size();
}

// Links in a graph file: every {"link": ...} value.
std::size_t Links(const nlohmann::json& value) {
    std::size_t links = 0;
    if (value.is_object()) {
        // A link counts as one and is not searched further. Other objects and arrays are added up
        // from their parts, and plain values give 0: {"A": {"link": "x"}, "B": [{"link": "y"}, 3]}
        // has 2.
        if (value.contains("link")) return 1;
        for (const auto& item : value.items()) links += Links(item.value());
    } else if (value.is_array()) {
        for (const auto& item : value) links += Links(item);
    }
    return links;
}

// Works out from the JSON of a run the state its page should show. "not-run" and "failed" come
// first because they win over messages: a failed node with warnings is still "failed". Notes do
// not count as messages here.
std::string ExpectedState(const nlohmann::json& node) {
    const std::string status = node["status"];
    if (status == "not-run") return "not-run";
    if (status == "failed") return "failed";
    // One entry in any of the three lists is enough to turn "succeeded" into "with-messages".
    const bool messages =
        !node["warnings"].empty() || !node["portErrors"].empty() || !node["log"].empty();
    return messages ? "with-messages" : "succeeded";
}

// Each node's section, in the order the nodes ran, with its state and each message the run
// reported; the picture with a box per node and a wire per link; a heading per output.
TEST(RunnerPage, ShowsEveryNodeItsStateMessagesAndOutputsAndDrawsTheGraph) {
    for (const char* example : {"parts/parts", "messages/messages"}) {
        SCOPED_TRACE(example);
        const std::string name = example;
        // "parts/parts" names a folder and a graph in it: the part before the slash is copied, and
        // the whole with ".json" is the graph's path below the copy.
        const fs::path dir = CopyExample(name.substr(0, name.find('/')));
        // Both forms come from one run, so the page can be held against the JSON without a second
        // run that might differ.
        const RunResult run = RunRunner({"--json", "--html", "page.html", name + ".json"}, dir);
        // 0 and 1 are both fine, as the messages example has nodes that fail; 2 would mean that
        // the graph was not run.
        ASSERT_LE(run.status, 1) << run.err;
        const std::string page = ReadFile(dir / "page.html");
        const auto result = nlohmann::json::parse(run.out);
        const auto graph = nlohmann::json::parse(ReadFile(dir / (name + ".json")));

        // Filled in the order of the JSON and compared as whole lists after the loop, which checks
        // the order of the sections as well as their number.
        std::vector<std::string> ids, states;
        for (const auto& node : result["nodes"]) {
            const std::string id = node["id"];
            ids.push_back(id);
            states.push_back("node " + ExpectedState(node));
            const std::string section = "//section[@data-node='" + id + "']";
            EXPECT_EQ(Count(page, section + "//li[@class='port-error']"), node["portErrors"].size())
                << id;
            EXPECT_EQ(Count(page, section + "//li[@class='warning']"), node["warnings"].size())
                << id;
            EXPECT_EQ(Count(page, section + "//li[@class='log']"), node["log"].size()) << id;
            // A node that did not run has no time to show, so the paragraph must be absent and not
            // merely empty.
            EXPECT_EQ(Count(page, section + "/p[@class='time']"),
                      node["status"] == "not-run" ? 0u : 1u)
                << id;
            std::vector<std::string> headings;
            for (const auto& output : node["outputs"]) {
                // For example "Output parts.Table" for a port "Table" of the node "parts".
                headings.push_back("Output " + id + "." + output["port"].get<std::string>());
            }
            EXPECT_EQ(Texts(page, section + "//h3"), headings) << id;
        }
        // The blank in 'node ' belongs to the test: it takes classes made of "node" and a state,
        // and leaves out others that merely begin with the same letters.
        EXPECT_EQ(Texts(page, "//section[starts-with(@class, 'node ')]/@data-node"), ids);
        EXPECT_EQ(Texts(page, "//section[starts-with(@class, 'node ')]/@class"), states);
        EXPECT_EQ(Count(page, "//*[starts-with(@class, 'box ')]"), ids.size());
        // The expected number comes from the graph file, not from the run, so a link to a node
        // that did not run must be drawn too.
        EXPECT_EQ(Count(page, "//*[starts-with(@class, 'wire ')]"), Links(graph));
        EXPECT_EQ(Texts(page, "//nav//a[starts-with(@href, '#node-')]"), ids);
        // The page must work as a single file, without scripts or anything fetched from elsewhere.
        // The search covers the whole text, so even a namespace declared with a web address would
        // fail it.
        EXPECT_FALSE(Contains(page, "<script"));
        EXPECT_FALSE(Contains(page, "http://") || Contains(page, "https://"));
    }
}

// Each node's section has the notes of its report, those said as the node ran and those that
// waited for a file read beside the run alike, on one thread or several.
TEST(RunnerPage, EachNodeShowsTheNotesOfItsReport) {
    const fs::path messages = CopyExample("messages");
    const fs::path ragged = FreshDirectory("ragged");
    PlovdexTest::WriteBytes(ragged / "ragged.csv", "Part,Qty\nP-1,4\nP-2,9,extra\nP-3\n");
    PlovdexTest::WriteBytes(ragged / "ragged.json", R"({"nodes": [
        {"id": "read", "kind": "ReadTable", "inputs": {"File": "ragged.csv"}}]})");
    const struct {
        fs::path dir;
        std::string graph;
        std::string threads;
    } cases[] = {{messages, "messages/messages.json", "1"},
                 {ragged, "ragged.json", "1"},
                 {ragged, "ragged.json", "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.graph + " on " + c.threads + " thread(s)");
        const RunResult run =
            RunRunner({"--json", "--threads", c.threads, "--html", "page.html", c.graph}, c.dir);
        ASSERT_LE(run.status, 1) << run.err;
        const std::string page = ReadFile(c.dir / "page.html");
        const auto result = nlohmann::json::parse(run.out);
        std::size_t notes = 0;
        for (const auto& node : result["nodes"]) {
            const std::string id = node["id"];
            std::vector<std::string> expected;
            for (const auto& note : node["notes"]) {
                std::string line = "note: " + note["text"].get<std::string>();
                // A note about rows of a file names the first of them as file:line.
                if (note.contains("rows")) {
                    std::string places;
                    for (std::size_t i = 0; i < note["rows"].size() && i < 3; ++i) {
                        const auto& row = note["rows"][i];
                        places += (i == 0 ? "" : ", ") + row["file"].get<std::string>() + ":" +
                                  std::to_string(row["line"].get<int>());
                    }
                    const std::size_t more = note["rowCount"].get<std::size_t>() -
                                             std::min<std::size_t>(note["rows"].size(), 3);
                    if (more > 0) places += " and " + std::to_string(more) + " more";
                    line += " (at " + places + ")";
                }
                expected.push_back(line);
            }
            notes += expected.size();
            EXPECT_EQ(Texts(page, "//section[@data-node='" + id + "']//li[@class='note']"),
                      expected)
                << id;
            // The picture marks the box of a node with notes, and only such boxes.
            EXPECT_EQ(Count(page, "//*[starts-with(@class, 'box ') and @data-node='" + id +
                                      "']/*[@class='note-mark']"),
                      expected.empty() ? 0u : 1u)
                << id;
        }
        EXPECT_GT(notes, 0u) << "the case has no notes to show";
        EXPECT_EQ(Texts(page, "//ul[@class='legend']/li[@class='with-notes']"),
                  std::vector<std::string>{"iwith notes"});
    }
}

TEST(RunnerPage, GroupTablesAreLabelledWithTheirGroupAndPrintOutsShownOnRequest) {
    const fs::path dir = CopyExample("parts");
    // --print names one node, so just that node's section may hold a print-out.
    const RunResult run =
        RunRunner({"--html", "page.html", "--print", "first-name", "parts/parts.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = ReadFile(dir / "page.html");
    EXPECT_EQ(Texts(page, "//section[@data-node='by-supplier']//span[@class='listing-label']"),
              (std::vector<std::string>{"group 'Brankov'", "group 'Kessler'", "group 'Norda'"}));
    const std::vector<std::string> printed =
        Texts(page, "//section[@data-node='first-name']//details[@class='print-out']/pre");
    ASSERT_EQ(printed.size(), 1u);
    // Text values are printed in double quotes, one to a line, with a line break after the last.
    EXPECT_EQ(printed[0], "\"Bearing 6204-2RS\"\n\"Hex bolt M6x20\"\n\"Washer M6\"\n");
    // Counted over the whole page, not just the section of first-name.
    EXPECT_EQ(Count(page, "//details[@class='print-out']"), 1u) << "only what was asked for";
}

// At most --html-rows rows of each listing, and as many objects of a list, with what is left
// out counted below.
TEST(RunnerPage, ListingsKeepTheRowsAskedFor) {
    struct Case {
        // Empty for the default, else the option as given on the command line, in one argument or
        // two.
        std::vector<std::string> option;
        std::size_t rows;          // of the 14-row table
        const char* rows_note;     // below it, or ""
        std::size_t group_tables;  // of the 3 groups
        const char* groups_note;
    };
    // With a limit of 5 the table leaves out 14 - 5 = 9 rows, while the 3 groups fit. With 2 it
    // leaves out 12 rows and 3 - 2 = 1 group. A limit of 0 means no limit, and one of exactly 14
    // leaves nothing out, so neither gives a note. The last case also covers the form with "=".
    const Case cases[] = {
        {{}, 14, "", 3, ""},
        {{"--html-rows", "14"}, 14, "", 3, ""},
        {{"--html-rows", "0"}, 14, "", 3, ""},
        {{"--html-rows", "5"}, 5, "9 more rows of 14", 3, ""},
        {{"--html-rows=2"}, 2, "12 more rows of 14", 2, "1 more objects of 3 are not listed"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.option;
        // Comes before the common arguments are added, while back() is still the option's value.
        SCOPED_TRACE(arguments.empty() ? "default" : arguments.back());
        arguments.insert(arguments.end(), {"--html", "page.html", "parts/parts.json"});
        // Each case empties and refills the same folder, so no page of the case before can be read
        // by mistake.
        const fs::path dir = CopyExample("parts");
        const RunResult run = RunRunner(arguments, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string page = ReadFile(dir / "page.html");
        const std::string parts = "//section[@data-node='parts']";
        EXPECT_EQ(Count(page, parts + "//table[@class='listing']/tbody/tr"), c.rows);
        // An empty string stands for no paragraph at all: the expected list is then empty, not a
        // list with one empty text.
        EXPECT_EQ(
            Texts(page, parts + "//p[@class='dropped-rows']"),
            *c.rows_note ? std::vector<std::string>{c.rows_note} : std::vector<std::string>{});
        // The first section directly inside the node's own; the steps with a single slash keep
        // sections nested deeper out of the count.
        const std::string groups = "//section[@data-node='by-supplier']/section[1]";
        EXPECT_EQ(Count(page, groups + "/section[@class='listing']"), c.group_tables);
        EXPECT_EQ(
            Texts(page, groups + "/p[@class='dropped-rows']"),
            *c.groups_note ? std::vector<std::string>{c.groups_note} : std::vector<std::string>{});
    }
}

// A graph that fails its checks is not run, but its page shows every problem with its node and
// port, and the picture marks the faulty nodes and ports; the DOT file is written too.
TEST(RunnerPage, AGraphThatFailsItsChecksGetsAPageOfItsProblems) {
    const fs::path dir = FreshDirectory("invalid");
    fs::copy(kData / "bad/several-errors.json", dir / "graph.json");
    const RunResult run =
        RunRunner({"--html", "page.html", "--dot", "graph.dot", "graph.json"}, dir);
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_TRUE(Contains(run.err, "plovdex-run: the graph was not run: 3 problem(s)")) << run.err;
    const std::string page = ReadFile(dir / "page.html");
    // One table row per problem: the node in the first column, the port in the second, the message
    // in the third.
    EXPECT_EQ(Texts(page, "//table[@class='problems']/tbody/tr/td[1]"),
              (std::vector<std::string>{"read", "cell", "write"}));
    // The problem of "write" concerns the node as a whole, so its port column is empty.
    EXPECT_EQ(Texts(page, "//table[@class='problems']/tbody/tr/td[2]"),
              (std::vector<std::string>{"File", "Row", ""}));
    EXPECT_EQ(Texts(page, "//*[@class='box invalid']/@data-node"),
              (std::vector<std::string>{"read", "cell", "write"}));
    // Two ports for three faulty nodes, since the problem of "write" names none. "File" shows the
    // literal it was given; "Row" has no value to show because its input is missing. Comparing
    // name() finds the text element even when it is in the namespace of SVG.
    EXPECT_EQ(Texts(page, "//*[@class='port input faulty']/*[name()='text']"),
              (std::vector<std::string>{"File = 12", "Row"}));
    // The graph's link is drawn although the nodes at both its ends are faulty.
    EXPECT_EQ(Count(page, "//*[starts-with(@class, 'wire ')]"), 1u);
    EXPECT_EQ(Texts(page, "//section[@data-node='cell']//li[@class='problem']"),
              std::vector<std::string>{
                  "port Row: the required input is missing; give an integer or link another "
                  "node's output"});
    const std::string dot = ReadFile(dir / "graph.dot");
    // Nodes are numbered from 0, so n2 is the third, "write". The edge below is the page's one
    // wire, from the first output of n0 to the first input of n1.
    EXPECT_TRUE(Contains(dot, "  n2 [id=\"write\", label=<")) << dot;
    EXPECT_TRUE(Contains(dot, "  n0:o0:e -> n1:i0:w;\n")) << dot;
}

TEST(RunnerPage, MalformedGraphFileGetsAPageWithWhereTheFaultIs) {
    const fs::path dir = FreshDirectory("malformed");
    fs::copy(kData / "bad/malformed.json", dir / "graph.json");
    const RunResult run = RunRunner({"--html", "page.html", "graph.json"}, dir);
    EXPECT_EQ(run.status, 2);
    const std::string page = ReadFile(dir / "page.html");
    // The third column holds the message. A file that cannot be parsed gives a single problem.
    const std::vector<std::string> problems = Texts(page, "//table[@class='problems']//td[3]");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("line 4, column 37: malformed JSON", 0), 0u) << problems[0];
    // Without a parsed graph there are no nodes to draw, yet the page is still written.
    EXPECT_EQ(Count(page, "//*[starts-with(@class, 'box ')]"), 0u);
}

// A graph with a cycle fails its checks; its page draws the wire closing the cycle back below
// the boxes and marks every node of the cycle as what is wrong, not as not run.
TEST(RunnerPage, AGraphWithACycleDrawsTheLoopAndMarksItsNodes) {
    const fs::path dir = FreshDirectory("cycle");
    fs::copy(kData / "bad/cycle.json", dir / "graph.json");
    const RunResult run = RunRunner({"--html", "page.html", "graph.json"}, dir);
    EXPECT_EQ(run.status, 2) << run.err;
    const std::string page = ReadFile(dir / "page.html");
    EXPECT_EQ(Texts(page, "//*[@class='box in-cycle']/@data-node"),
              (std::vector<std::string>{"add", "more"}));
    EXPECT_EQ(Texts(page, "//*[@class='box not-run']/@data-node"), std::vector<std::string>{"row"});
    EXPECT_EQ(Texts(page, "//path[contains(@class, 'backwards')]/title"),
              std::vector<std::string>{"more.ModifiedTable \u2192 add.Table"});
    EXPECT_EQ(Count(page, "//path[contains(@class, 'in-cycle')]"), 2u);
    EXPECT_EQ(Texts(page, "//section[@data-node='more']/h2/span[starts-with(@class, 'state')]"),
              std::vector<std::string>{"in a cycle"});
    EXPECT_EQ(Count(page, "//ul[@class='legend']/li[normalize-space(.)='in a cycle']"), 1u);
}

// A file that is no graph gets a page of its problem alone: no empty picture, no empty list of
// nodes.
TEST(RunnerPage, AGraphFileThatCannotBeReadGetsNoPictureAndNoNodes) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"malformed", ReadFile(kData / "bad/malformed.json")},
        {"not_json", "name,qty\nbolt,4\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = FreshDirectory(c.name);
        PlovdexTest::WriteBytes(dir / "graph.json", c.bytes);
        const RunResult run = RunRunner({"--html", "page.html", "graph.json"}, dir);
        EXPECT_EQ(run.status, 2) << run.err;
        const std::string page = ReadFile(dir / "page.html");
        EXPECT_EQ(Count(page, "//table[@class='problems']/tbody/tr"), 1u);
        EXPECT_EQ(Count(page, "//*[name()='svg'] | //*[@id='graph'] | //*[@id='nodes']"), 0u);
        EXPECT_EQ(Texts(page, "//nav//a/@href"), std::vector<std::string>{"#problems"});
    }
}

// The page says it is UTF-8, so it is, whatever bytes the names it shows hold: those that are
// not UTF-8 become U+FFFD, on the page of a run and on that of a graph that fails its checks.
TEST(RunnerPage, EveryTextOfThePageIsValidUtf8) {
    const struct {
        const char* name;
        const char* graph;
        int status;
    } cases[] = {
        {"run", R"({"nodes": [{"id": "read", "kind": "ReadTable", "inputs": {"File": "no.csv"}}]})",
         1},
        {"invalid", R"({"nodes": [{"id": "read", "kind": "ReadTable", "inputs": {"File": 3}}]})",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = FreshDirectory(c.name);
        const std::string file = "caf\xe9-\xff.json";
        PlovdexTest::WriteBytes(dir / file, c.graph);
        const RunResult run = RunRunner({"--html", "page.html", file}, dir);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::string page = ReadFile(dir / "page.html");
        EXPECT_EQ(::Zavrel::Text::FirstInvalidUtf8(page), std::string::npos);
        EXPECT_EQ(Texts(page, "//h1"), std::vector<std::string>{"caf\uFFFD-\uFFFD.json"});
        EXPECT_EQ(Texts(page, "/html/head/title"),
                  std::vector<std::string>{"caf\uFFFD-\uFFFD.json"});
    }
}

// A chain of Apply Filters that all take one filter: the filter's wires cross ever more
// columns, yet each is drawn once, so the page grows with the nodes (it grew with their square,
// to 32 MB for these 1 000).
TEST(RunnerPage, APageGrowsWithTheGraphNotWithTheColumnsItsWiresCross) {
    constexpr std::size_t kChain = 1000;
    const fs::path dir = FreshDirectory("chain");
    PlovdexTest::WriteBytes(dir / "parts.csv", "Part,Qty\nP-1,4\n");
    nlohmann::json nodes = nlohmann::json::array();
    nodes.push_back({{"id", "parts"}, {"kind", "ReadTable"}, {"inputs", {{"File", "parts.csv"}}}});
    nodes.push_back({{"id", "filter"},
                     {"kind", "ConstructFilter"},
                     {"inputs", {{"Column", "Qty"}, {"Operator", "GreaterThan"}, {"Value", "9"}}}});
    std::string table = "parts.Table";
    for (std::size_t n = 0; n < kChain; ++n) {
        const std::string id = "apply-" + std::to_string(n);
        nodes.push_back(
            {{"id", id},
             {"kind", "ApplyFilter"},
             {"inputs", {{"Table", {{"link", table}}}, {"Filter", {{"link", "filter.Filter"}}}}}});
        table = id + ".FilteredTable";
    }
    PlovdexTest::WriteBytes(dir / "chain.json", nlohmann::json{{"nodes", nodes}}.dump());
    const RunResult run = RunRunner({"--html", "page.html", "chain.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = ReadFile(dir / "page.html");
    EXPECT_LE(page.size(), kChain * 2500) << "bytes of the page";
    EXPECT_EQ(Count(page, "//*[starts-with(@class, 'box ')]"), kChain + 2);
    EXPECT_EQ(Count(page, "//*[starts-with(@class, 'wire ')]"), 2 * kChain);
    // Each of the filter's wires is one path of a few steps, however far it goes.
    for (const std::string& d : Texts(page, "//path[starts-with(title, 'filter.')]/@d")) {
        EXPECT_LE(d.size(), 90u) << d;
    }
}

// The wires of a run are labelled with what crossed them: the tables' rows and columns and
// the lists' lengths of the example's data; a filter's wire has no label.
TEST(RunnerPage, WiresAreLabelledWithWhatCrossedThem) {
    const fs::path dir = CopyExample("parts");
    const RunResult run = RunRunner({"--html", "page.html", "parts/parts.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string page = ReadFile(dir / "page.html");
    EXPECT_EQ(Texts(page, "//*[name()='text' and @class='wire-label']"),
              (std::vector<std::string>{"14 X 5", "9 X 5", "[3]", "9 X 5", "[3]"}));
    EXPECT_EQ(Count(page, "//*[starts-with(@class, 'wire ')]"), 7u);
}

TEST(RunnerPage, DotFileOfARunColoursEachNodeByWhatBecameOfIt) {
    const fs::path dir = CopyExample("messages");
    const RunResult run = RunRunner({"--dot", "graph.dot", "messages/messages.json"}, dir);
    EXPECT_EQ(run.status, 1);
    const std::string dot = ReadFile(dir / "graph.dot");
    // The first text ties the colour to the node "small". The other two check the label's lines in
    // order: id, kind, and what became of the node.
    for (const char* node : {"[id=\"small\", label=<<TABLE BORDER=\"1\" CELLBORDER=\"0\" "
                             "CELLSPACING=\"0\" CELLPADDING=\"3\" COLOR=\"#2e7d32\"",
                             "<B>needs-the-row</B><BR ALIGN=\"LEFT\"/>Table Construct<BR "
                             "ALIGN=\"LEFT\"/>not run<BR ALIGN=\"LEFT\"/>",
                             "<B>missing-file</B><BR ALIGN=\"LEFT\"/>Read Table<BR "
                             "ALIGN=\"LEFT\"/>failed<BR ALIGN=\"LEFT\"/>"}) {
        EXPECT_TRUE(Contains(dot, node)) << node << "\n" << dot;
    }
}

}  // namespace
}  // namespace Zavrel::Runner::Testing
