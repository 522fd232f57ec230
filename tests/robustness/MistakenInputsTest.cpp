// What a user may get wrong in what they give the real runner, beyond the graph file itself:
// each mistake is named with what to do instead, and nothing is taken as something else.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <plovdex_test/TextHelpers.hpp>
#include <string>

#include "CaseNames.hpp"
#include "RunnerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using PlovdexTest::Contains;
using Zavrel::Runner::Testing::FreshDirectory;
using Zavrel::Runner::Testing::RunResult;
using Zavrel::Runner::Testing::RunRunner;

// Results files that say another version of the layout than the one the runner reads: read as
// if they were of that one, their outputs could mean something else than they meant.
struct VersionCase {
    const char* name;
    const char* version;  // as written in the file, or null for none
    const char* problem;  // what the runner says
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class ResultsVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ResultsVersionTest, IsRefusedNamingTheVersionAndTheOneRead) {
    const VersionCase& c = GetParam();
    const fs::path directory = FreshDirectory(std::string("results-version-") + c.name);
    const std::string version = c.version ? std::string(R"("version": )") + c.version + ", " : "";
    std::ofstream(directory / "results.json")
        << R"({"format": "plovdex-results", )" << version
        << R"("graph": "graph.json", "outputs": {"saved": {"Value": {"integer": 3}}}})";
    // The graph runs on the loaded output: it succeeds only if the file is taken.
    std::ofstream(directory / "graph.json") << R"({"nodes": [{"id": "row", "kind": "GetRow",
        "inputs": {"Table": {"link": "t.Table"}, "RowNumber": {"link": "saved.Value"}}},
        {"id": "t", "kind": "ConstructTable", "inputs": {"Header": ["A"]}}]})";

    const RunResult run = RunRunner({"--load", "results.json", "graph.json"}, directory);

    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(Contains(run.err, std::string("plovdex-run: --load results.json: ") + c.problem))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "reads versions 1 to 2; make the file again with --save"))
        << run.err;
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ResultsVersionTest,
    ::testing::Values(
        VersionCase{"a later version", "3",
                    "the results file is of version 3, which this runner does not read"},
        VersionCase{"a version before the first", "0",
                    "the results file is of version 0, which this runner does not read"},
        VersionCase{"a negative version", "-1",
                    "the results file is of version -1, which this runner does not read"},
        VersionCase{"a version as text", R"("1")",
                    R"(the results file is of version "1", which this runner does not read)"},
        VersionCase{"a version beyond any integer", "1e30",
                    "the results file is of version 1e+30, which this runner does not read"},
        VersionCase{"a fraction of the version read", "1.5",
                    "the results file is of version 1.5, which this runner does not read"},
        VersionCase{"no version", nullptr, "the results file does not say its version"}),
    Robustness::CaseName());

// A file of the first version, which has none of the later optional fields, is still read.
TEST(ResultsVersionTest, AFileOfTheFirstVersionIsStillRead) {
    const fs::path directory = FreshDirectory("results-version-first");
    std::ofstream(directory / "results.json")
        << R"({"format": "plovdex-results", "version": 1, "graph": "graph.json", )"
        << R"("outputs": {"saved": {"Value": {"integer": 1}}}})";
    std::ofstream(directory / "graph.json") << R"({"nodes": [{"id": "row", "kind": "GetRow",
        "inputs": {"Table": {"link": "t.Table"}, "RowNumber": {"link": "saved.Value"}}},
        {"id": "t", "kind": "ConstructTable", "inputs": {"Header": ["A"], "Rows": [{"link": "r.Row"}]}},
        {"id": "r", "kind": "ConstructRow", "inputs": {"Cells": ["x"]}}]})";

    const RunResult run = RunRunner({"--load", "results.json", "graph.json"}, directory);

    EXPECT_EQ(run.status, 0) << run.err << run.out;
}

// A Get Xml Nodes whose Identifier does not parse as XPath: the node's own message stays as the
// plug-in says it, and a note says where and why the expression is malformed. Under a default
// namespace no rewrite of it is offered, since a rewrite of what does not parse does not either.
struct XPathCase {
    const char* name;
    const char* identifier;
    const char* note;  // what the note says after the Identifier
};

void PrintTo(const XPathCase& c, std::ostream* os) { *os << c.name; }

class MalformedXPathTest : public ::testing::TestWithParam<XPathCase> {};

TEST_P(MalformedXPathTest, IsNamedWithWhereTheParserStopped) {
    const XPathCase& c = GetParam();
    for (const char* root : {"<parts>", "<parts xmlns='urn:parts'>"}) {
        const fs::path directory = FreshDirectory(std::string("xpath-") + c.name);
        std::ofstream(directory / "parts.xml") << root << "<part id='a'>bolt</part></parts>";
        std::string identifier;
        for (const char* at = c.identifier; *at != '\0'; ++at) {
            if (*at == '"' || *at == '\\') identifier += '\\';
            identifier += *at;
        }
        std::ofstream(directory / "graph.json")
            << R"({"nodes": [{"id": "read", "kind": "ReadXml", "inputs": {"File": "parts.xml"}},
            {"id": "get", "kind": "GetXmlNodes",
             "inputs": {"Xml": {"link": "read.Xml"}, "Identifier": ")"
            << identifier << R"("}}]})";

        const RunResult run = RunRunner({"graph.json"}, directory);

        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Contains(run.out, "The specified identifier does not exist.")) << run.out;
        EXPECT_TRUE(
            Contains(run.out, std::string("  note: the Identifier '") + c.identifier +
                                  "' is malformed XPath, so nothing was selected: " + c.note))
            << root << "\n"
            << run.out;
        EXPECT_FALSE(Contains(run.out, "local-name()")) << root << "\n" << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, MalformedXPathTest,
    ::testing::Values(
        XPathCase{"an unclosed predicate", "part[@id=",
                  R"(the XPath parser finds "Invalid expression" at its end; complete the )"
                  "expression"},
        XPathCase{"three slashes", "///",
                  R"(the XPath parser finds "Invalid expression" at its end)"},
        XPathCase{"a bracket too many", "//part]",
                  R"(the XPath parser finds "Invalid expression" at character 7, before ']'; )"
                  "correct the expression there"},
        // Counted in characters, not in the bytes of UTF-8.
        XPathCase{"an unfinished literal", "//part[@name=\"M\u00fcller]/x",
                  R"(the XPath parser finds "Unfinished literal" at its end)"},
        XPathCase{"a stray operator after a name", "//t\u00fcr + ]",
                  R"(the XPath parser finds "Invalid expression" at character 9, before ']')"}),
    Robustness::CaseName());

}  // namespace
