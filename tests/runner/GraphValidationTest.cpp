// Loading and validating graph files: every problem names its file, node, port and a fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <plovdex_test/CaseNames.hpp>
#include <string>
#include <vector>

#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"
#include "graph/ValueShape.hpp"

namespace Zavrel::Runner {
namespace {

// Feeds graph files and inline JSON through loading and then validation, and compares the errors
// that come back with expected nodes, ports and pieces of text. File cases go through one helper
// that stops at load errors; inline cases first assert a clean load, so what they check comes from
// the validator alone. Table-driven suites cover single and combined problems, and the plain tests
// after them cover operators, wording, JSON faults, node order, cycles and links to outputs
// supplied from outside. The path below ends in a slash, so tests append "bad/" or "good/" and a
// file name directly.
const std::string kData = std::string(PLOVDEX_TEST_DATA_DIR) + "/runner/";

// Load errors are returned alone: a graph that did not load is not validated, so a caller sees
// errors of one stage or of the other, not a mix. No external outputs are passed, so links can
// only name nodes of the file itself.
GraphErrors LoadAndValidate(const std::string& path) {
    LoadedGraph loaded = LoadGraphFile(path);
    if (!loaded.errors.empty()) return loaded.errors;
    return ValidateGraph(loaded.graph).errors;
}

// Puts each formatted error on a line of its own. Tests both search this text and print it on
// failure, so a changed format shows up in the searches too.
std::string AllErrors(const GraphErrors& errors) {
    std::string text;
    for (const GraphError& e : errors) text += e.Format() + "\n";
    return text;
}

// One expected error. The node and port must match exactly, while the fragment may stand anywhere
// in the problem text, so it need hold only the words that matter to the case.
struct BadGraph {
    const char* file;
    const char* node;
    const char* port;
    const char* fragment;  // part of the problem text
};

class BadGraphTest : public testing::TestWithParam<BadGraph> {};

// Passes when at least one error fits. Further errors in the same file do not fail it; the inline
// suite below is the one that counts them.
TEST_P(BadGraphTest, NamesFileNodePortAndProblem) {
    const BadGraph& c = GetParam();
    const std::string path = kData + "bad/" + c.file;
    const GraphErrors errors = LoadAndValidate(path);
    bool found = false;
    for (const GraphError& e : errors) {
        // The four conditions must hold for one and the same error: the right text reported on
        // another node or port does not count. The file is compared with the whole path given to
        // the loader, not with the bare name.
        found = found || (e.file == path && e.node == c.node && e.port == c.port &&
                          e.problem.find(c.fragment) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected node '" << c.node << "', port '" << c.port
                       << "': " << c.fragment << "\ngot:\n"
                       << AllErrors(errors);
}

// A problem involving two places is expected at one of them: unequal-lists.json names both
// 'Column' and 'Row' in its text but is looked for on port 'Column', and cycle.json is looked for
// on node 'add', where the printed cycle starts.
const BadGraph kBadGraphs[] = {
    {"unknown-kind.json", "read", "", "unknown kind 'ReadTabel' (did you mean 'ReadTable'?)"},
    {"unknown-port.json", "read", "Fiel", "no input port of this name (did you mean 'File'?)"},
    {"wrong-kind.json", "cell", "Row", "takes an integer, but gets a text"},
    {"wrong-object-type.json", "filter", "Table", "takes a Table object, but gets a TableFilter"},
    {"filter-on-text-list-port.json", "filter", "Column",
     "takes a list of texts, but gets a TableFilter object"},
    {"missing-required.json", "write", "Table", "required input is missing"},
    {"unknown-link-node.json", "write", "Table",
     "names no node of the graph (did you mean 'read'?)"},
    {"unknown-link-port.json", "write", "Table", "no output port of node 'read' (ReadTable)"},
    {"link-to-input-port.json", "write", "File", "its output ports are: Table"},
    {"bad-link-syntax.json", "write", "Table", "is not of the form \"node.Port\""},
    {"cycle.json", "add", "", "cycle: add -> more -> add"},
    {"unequal-lists.json", "cells", "Column",
     "ports 'Column' (3 elements) and 'Row' (2 elements) differ in length"},
    {"unknown-entity.json", "row", "Object", "entity 'Bolt M8' is not declared"},
    {"duplicate-id.json", "read", "", "used by an earlier node"},
    {"unknown-key.json", "read", "", "unknown key 'input'"},
    {"not-a-value.json", "read", "File", "the value true is not a text"},
    {"unknown-operator.json", "small", "Operator",
     "'LessThanOrEqual' is not an operator (did you mean 'LessThanorEqual'?); the operators are: "
     "Equal, NotEqual, LessThan, LessThanorEqual, GreaterThan, GreaterThanorEqual"},
};

INSTANTIATE_TEST_SUITE_P(Files, BadGraphTest, testing::ValuesIn(kBadGraphs),
                         [](const testing::TestParamInfo<BadGraph>& info) {
                             // Copied into a std::string because the parameter holds a plain
                             // character pointer, which has no find or substr.
                             const std::string file = info.param.file;
                             // The part before the first dot names the test, so
                             // "unknown-kind.json" passes on "unknown-kind". gtest refuses
                             // duplicate parameter names, so two rows for the same file would need
                             // another naming scheme.
                             return PlovdexTest::CaseNameOf(file.substr(0, file.find('.')));
                         });

// Searches for whole formatted lines, prefix included, which also pins how path, node and port are
// put together. An error of a node as a whole, like the unknown kind of 'write', has no port part
// in its prefix.
TEST(GraphValidation, ReportsEveryProblemAtOnce) {
    const std::string path = kData + "bad/several-errors.json";
    const std::string text = AllErrors(LoadAndValidate(path));
    EXPECT_NE(
        text.find(path + ": node 'read', port 'File': the port takes a text, but gets an integer"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(path + ": node 'cell', port 'Row': the required input is missing"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(path + ": node 'write': unknown kind 'WriteTabel'"), std::string::npos)
        << text;
}

// Graphs with problems of several kinds: each problem is said in one pass, whatever else is
// wrong around it, and none is made up of another (a value that could not be read is not also
// missing, nor of a wrong kind, nor of another length).
struct ProblemsTogether {
    // Names the case in printed parameters, so it should tell the cases apart.
    const char* name;
    const char* graph;
    std::vector<BadGraph> problems;  // `file` unused: the graph is inline
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the struct.
// With it a failing case prints its short name rather than the struct's raw contents.
void PrintTo(const ProblemsTogether& c, std::ostream* os) { *os << c.name; }

class ProblemsTogetherTest : public testing::TestWithParam<ProblemsTogether> {};

// Each expected error must be found and the total must agree. The search alone would let knock-on
// errors pass, and the count alone would let a wrong error stand in for a missing one.
TEST_P(ProblemsTogetherTest, AreAllReportedAtOnce) {
    const ProblemsTogether& c = GetParam();
    LoadedGraph loaded = LoadGraphText(c.graph, "together.json");
    // These graphs are well-formed JSON, so loading must succeed even with unknown keys or
    // unreadable values in them; reporting those is left to the validator. Indexing into errors of
    // the wrong stage would make the count below meaningless.
    ASSERT_TRUE(loaded.errors.empty()) << AllErrors(loaded.errors);
    const GraphErrors errors = ValidateGraph(loaded.graph).errors;
    for (const BadGraph& expected : c.problems) {
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&](const GraphError& e) {
                                    return e.node == expected.node && e.port == expected.port &&
                                           e.problem.find(expected.fragment) != std::string::npos;
                                }))
            << "expected node '" << expected.node << "', port '" << expected.port
            << "': " << expected.fragment << "\ngot:\n"
            << AllErrors(errors);
    }
    // Catches errors made up from other errors. In "values that cannot be read", 'Column' has 2
    // elements and 'Row' has 5, yet a length error would be a fifth where four are expected.
    EXPECT_EQ(errors.size(), c.problems.size()) << AllErrors(errors);
}

// When adding a case, list every error its graph gives, since the total is compared. Repeats
// within a port can fold into one: the Row list holding both [2] and [3] is expected to give a
// single "list inside a list" error. Elements are counted from 1 in the messages, and integers out
// of range are quoted in exponent form, so -99999999999999999999 appears as -1e+20.
const ProblemsTogether kProblemsTogether[] = {
    {"shape and kinds",
     R"({"nodes": [
        {"id": "read", "kind": "ReadTable", "input": "parts.csv", "inputs": {"File": "parts.csv"}},
        {"id": "huge", "kind": "GetCell",
         "inputs": {"Table": {"link": "read.Table"}, "Column": "Name",
                    "Row": 99999999999999999999999}},
        {"id": "half", "kind": "GetCell",
         "inputs": {"Table": {"link": "read.Table"}, "Column": "Name", "Row": 1.5}},
        {"id": "word", "kind": "GetCell",
         "inputs": {"Table": {"link": "read.Table"}, "Column": "Name", "Row": "one"}},
        {"id": "cheap", "kind": "ConstructFilter",
         "inputs": {"Column": "Price", "Operator": "LessThan", "Value": "10"}},
        {"id": "filter", "kind": "ApplyFilter",
         "inputs": {"Table": {"link": "cheap.Filter"}, "Filter": [{"link": "cheap.Filter"}]}},
        {"id": "text", "kind": "ApplyFilter",
         "inputs": {"Table": {"link": "word.Cell"}, "Filter": [{"link": "cheap.Filter"}]}}
     ]})",
     {{"", "read", "", "unknown key 'input' in this node"},
      {"", "huge", "Row", "the integer 9.999999999999999e+22 is out of range"},
      {"", "half", "Row", "the value 1.5 is not a text, an integer"},
      {"", "word", "Row", "the port takes an integer, but gets a text"},
      {"", "filter", "Table", "the port takes a Table object, but gets a TableFilter object"},
      {"", "text", "Table", "the port takes a Table object, but gets a text"}}},
    {"kinds in and behind a cycle",
     R"({"nodes": [
        {"id": "cheap", "kind": "ConstructFilter",
         "inputs": {"Column": "Price", "Operator": "LessThan", "Value": "10"}},
        {"id": "a", "kind": "AddRow",
         "inputs": {"Table": {"link": "b.ModifiedTable"}, "Row": [{"link": "cheap.Filter"}]}},
        {"id": "b", "kind": "AddRow", "inputs": {"Table": {"link": "a.ModifiedTable"}, "Row": ["one"]}},
        {"id": "after", "kind": "GetCell",
         "inputs": {"Table": {"link": "a.ModifiedTable"}, "Column": "Name", "Row": "two"}}
     ]})",
     {{"", "a", "", "the node is part of a cycle: a -> b -> a"},
      {"", "a", "Row", "element 1 of the list is a TableFilter object"},
      {"", "b", "Row", "element 1 of the list is a text"},
      {"", "after", "Row", "the port takes an integer, but gets a text"}}},
    // Walking from p finds a <-> b first; p <-> q, reached only through p, is a cycle too.
    {"a cycle behind a cycle",
     R"({"nodes": [
        {"id": "p", "kind": "JoinTexts", "inputs": {"Texts": [{"link": "a.Text"}, {"link": "q.Text"}]}},
        {"id": "a", "kind": "FormatText", "inputs": {"Pattern": "x", "Value": {"link": "b.Text"}}},
        {"id": "b", "kind": "FormatText", "inputs": {"Pattern": "x", "Value": {"link": "a.Text"}}},
        {"id": "q", "kind": "FormatText", "inputs": {"Pattern": 5, "Value": {"link": "p.Text"}}}
     ]})",
     {{"", "p", "", "the node is part of a cycle: p -> q -> p"},
      {"", "a", "", "the node is part of a cycle: a -> b -> a"},
      {"", "q", "Pattern", "the port takes a text, but gets an integer"}}},
    {"values that cannot be read",
     R"({"nodes": [
        {"id": "t", "kind": "ConstructTable", "inputs": {"Header": ["A"]}},
        {"id": "cells", "kind": "GetCell",
         "inputs": {"Table": {"link": "t.Table"}, "Column": ["A", "A"],
                    "Row": [1, 1.5, -99999999999999999999, [2], [3]]}},
        {"id": "row", "kind": "GetRow", "inputs": {"Table": {"link": "t.Table"}, "RowNumber": true}}
     ]})",
     {{"", "cells", "Row", "the value 1.5 is not"},
      {"", "cells", "Row", "the integer -1e+20 is out of range"},
      {"", "cells", "Row", "a list inside a list is not a value"},
      {"", "row", "RowNumber", "the value true is not"}}},
};

INSTANTIATE_TEST_SUITE_P(Graphs, ProblemsTogetherTest, testing::ValuesIn(kProblemsTogether),
                         PlovdexTest::NameByName());

// Compares the full list of node and port pairs, so an extra error, a missing one or a different
// order fails. Whatever the other nodes of the file hold must therefore validate without errors.
TEST(GraphValidation, EveryOperatorOutsideTheSixIsAnError) {
    const std::string path = kData + "bad/unknown-operator.json";
    const GraphErrors errors = LoadAndValidate(path);
    std::vector<std::string> wrong;
    for (const GraphError& e : errors) wrong.push_back(e.node + "." + e.port);
    EXPECT_EQ(wrong,
              (std::vector<std::string>{"small.Operator", "named.Operator", "each.Operator"}))
        << AllErrors(errors);
    // The semicolon right after "is not an operator" in the first search shows that no suggestion
    // was put in between; 'equal', differing only in case, must get one.
    const std::string text = AllErrors(errors);
    // Nothing near "Contains" to suggest; an element of a list is checked like a single value.
    EXPECT_NE(text.find("'Contains' is not an operator; the operators are: Equal"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("'equal' is not an operator (did you mean 'Equal'?)"), std::string::npos)
        << text;
}

// The symbols --kinds shows beside the operators' names are what a newcomer writes first.
TEST(GraphValidation, AnOperatorWrittenAsItsSymbolIsPointedToItsName) {
    const std::pair<const char*, const char*> cases[] = {
        {"=", "Equal"},       {"!=", "NotEqual"},
        {"<", "LessThan"},    {"<=", "LessThanorEqual"},
        {">", "GreaterThan"}, {">=", "GreaterThanorEqual"}};
    for (const auto& [symbol, name] : cases) {
        // The symbol is pasted between two raw literals, giving for instance "Operator": "<=".
        // This works unescaped because none of the symbols holds a quote or a backslash. The first
        // literal is wrapped in std::string since two character arrays cannot be added.
        const LoadedGraph loaded = LoadGraphText(
            std::string(R"({"nodes": [{"id": "f", "kind": "ConstructFilter", "inputs": )") +
                R"({"Column": "Qty", "Operator": ")" + symbol + R"(", "Value": "5"}}]})",
            "symbol.json");
        ASSERT_TRUE(loaded.errors.empty()) << AllErrors(loaded.errors);
        const std::string text = AllErrors(ValidateGraph(loaded.graph).errors);
        // The quotes around symbol and name are part of the search, so a message about '<=' cannot
        // satisfy the case for '<', nor 'LessThanorEqual' the one for 'LessThan'.
        EXPECT_NE(text.find("'" + std::string(symbol) + "' is not an operator (did you mean '" +
                            name + "'?)"),
                  std::string::npos)
            << text;
    }
}

// XmlDocument is the telling case: it starts with a consonant letter but is spoken "ex", so
// looking for a leading vowel alone would give the wrong article.
TEST(GraphValidation, AnObjectTypeTakesTheArticleItIsReadWith) {
    const std::pair<const char*, const char*> cases[] = {{"Table", "a Table object"},
                                                         {"Entity", "an Entity object"},
                                                         {"XmlDocument", "an XmlDocument object"}};
    for (const auto& [type, words] : cases) {
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        EXPECT_EQ((ValueShape{ValueShape::Scalar::Object, type, 0}.Describe()), words);
    }
}

TEST(GraphValidation, MalformedJsonGivesLineAndColumn) {
    const std::string path = kData + "bad/malformed.json";
    const GraphErrors errors = LoadAndValidate(path);
    // An assertion rather than an expectation, because the lines below index the first error.
    ASSERT_EQ(errors.size(), 1u) << AllErrors(errors);
    // The stray comma before "}" on line 4: the parser stops at the "}".
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_EQ(errors[0].column, 37);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. What follows is the parser's own wording, which is left open.
    EXPECT_EQ(errors[0].Format().rfind(path + ":4:37: malformed JSON: ", 0), 0u)
        << errors[0].Format();
}

// The number -3E1000 is valid JSON grammar but far beyond the largest double, about 1.8e308, so it
// fails while being converted. The expected prefix goes straight from the file name to the
// problem, with no line or column between.
TEST(GraphValidation, ANumberBeyondTheRangeOfADoubleIsMalformedJsonNotACrash) {
    const GraphErrors errors =
        LoadGraphText(
            R"({"nodes": [{"id": "row", "kind": "GetRow", "inputs": {"RowNumber": -3E1000}}]})",
            "huge.json")
            .errors;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Format().rfind("huge.json: malformed JSON: ", 0), 0u) << errors[0].Format();
}

// A file that cannot be opened must come back as one ordinary error in the list, the same way as a
// bad graph, so callers need no separate path for it.
TEST(GraphValidation, UnreadableFileIsAnError) {
    const GraphErrors errors = LoadAndValidate(kData + "bad/no-such-graph.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].problem.find("cannot be read"), std::string::npos);
}

TEST(GraphValidation, PerElementOutputsBecomeListsAndOrderFollowsLinks) {
    LoadedGraph loaded = LoadGraphFile(kData + "good/per-group.json");
    ASSERT_TRUE(loaded.errors.empty()) << AllErrors(loaded.errors);
    const ValidatedGraph validated = ValidateGraph(loaded.graph);
    EXPECT_TRUE(validated.errors.empty()) << AllErrors(validated.errors);
    std::vector<std::string> order;
    // The validated order holds indices into the loaded graph's nodes, not ids, so it can only be
    // read together with that same graph.
    for (std::size_t i : validated.order) order.push_back(loaded.graph.nodes[i].id);
    EXPECT_EQ(order, (std::vector<std::string>{"read", "groups", "first", "names"}));
}

// Both files must validate without errors, which guards the acceptance of a lone value where a
// list is taken; a stricter kind check would break such graphs.
TEST(GraphValidation, OneValueOnAListPortIsAListOfOne) {
    for (const char* file : {"single-on-list-port.json", "single-cell-on-list-port.json"}) {
        LoadedGraph loaded = LoadGraphFile(kData + "good/" + file);
        ASSERT_TRUE(loaded.errors.empty()) << AllErrors(loaded.errors);
        EXPECT_TRUE(ValidateGraph(loaded.graph).errors.empty())
            << file << "\n"
            << AllErrors(ValidateGraph(loaded.graph).errors);
    }
}

// Arrows follow the data from a node to its user: 'd' links to 'c', hence c -> d. A cycle is
// written from its first node in the file and reported there, so 'a' and 'c' carry the errors and
// a third entry would mean that "after" was blamed.
TEST(GraphValidation, EachCycleIsReportedOnceAndNodesBehindOneAreNotBlamed) {
    // a <-> b and c -> d -> e -> c are cycles; "after" only takes an output of one.
    const std::string text = R"({"nodes": [
        {"id": "a", "kind": "AddRow", "inputs": {"Table": {"link": "b.ModifiedTable"}, "Row": []}},
        {"id": "b", "kind": "AddRow", "inputs": {"Table": {"link": "a.ModifiedTable"}, "Row": []}},
        {"id": "after", "kind": "AddRow",
         "inputs": {"Table": {"link": "a.ModifiedTable"}, "Row": []}},
        {"id": "c", "kind": "AddRow", "inputs": {"Table": {"link": "e.ModifiedTable"}, "Row": []}},
        {"id": "d", "kind": "AddRow", "inputs": {"Table": {"link": "c.ModifiedTable"}, "Row": []}},
        {"id": "e", "kind": "AddRow", "inputs": {"Table": {"link": "d.ModifiedTable"}, "Row": []}}
    ]})";
    LoadedGraph loaded = LoadGraphText(text, "cycles.json");
    ASSERT_TRUE(loaded.errors.empty()) << AllErrors(loaded.errors);
    const GraphErrors errors = ValidateGraph(loaded.graph).errors;
    std::vector<std::string> cycles;
    for (const GraphError& e : errors) {
        const std::size_t at = e.problem.find("cycle: ");
        if (at == std::string::npos) continue;
        // Cuts the text from "cycle: " up to the semicolon, leaving out any advice after it. The
        // result for the first cycle is "a cycle: a -> b -> a", where the leading "a" is the
        // node's id. Without a semicolon the length becomes huge and substr takes the rest.
        cycles.push_back(e.node + " " + e.problem.substr(at, e.problem.find(';', at) - at));
    }
    EXPECT_EQ(cycles,
              (std::vector<std::string>{"a cycle: a -> b -> a", "c cycle: c -> d -> e -> c"}))
        << AllErrors(errors);
}

// No node here is called 'earlier'; the link holds only because the validator is handed that
// output's shape, keyed by node id and then by port. Loading does not object to the link, as
// targets are resolved in validation.
TEST(GraphValidation, LoadedResultsAreLinkTargets) {
    const std::string text = R"({"nodes": [{"id": "write", "kind": "WriteTable",
        "inputs": {"File": "out.csv", "Table": {"link": "earlier.Table"}}}]})";
    LoadedGraph loaded = LoadGraphText(text, "inline.json");
    ASSERT_TRUE(loaded.errors.empty());
    ExternalOutputs external;
    external["earlier"]["Table"] = ValueShape{ValueShape::Scalar::Object, "Table", 0};
    EXPECT_TRUE(ValidateGraph(loaded.graph, external).errors.empty());
    // The same graph is validated again with only the external shape changed, which shows that
    // such an output is checked for its object type and not merely for being there.
    external["earlier"]["Table"] = ValueShape{ValueShape::Scalar::Object, "Row", 0};
    const GraphErrors errors = ValidateGraph(loaded.graph, external).errors;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].problem.find("gets a Row object"), std::string::npos) << errors[0].problem;
}

}  // namespace
}  // namespace Zavrel::Runner
