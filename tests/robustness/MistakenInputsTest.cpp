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
    EXPECT_TRUE(Contains(run.err, "reads version 1; make the file again with --save")) << run.err;
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ResultsVersionTest,
    ::testing::Values(
        VersionCase{"a later version", "2",
                    "the results file is of version 2, which this runner does not read"},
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

}  // namespace
