// The runner under a limit on its memory (as "ulimit -v" sets it), given more than fits: it
// says what it was doing when memory ran out and ends with exit status 2, or, when a node ran
// out, reports that node failed and runs the others; it never aborts.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <vector>

#include "CaseNames.hpp"
#include "RunnerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using PlovdexTest::Contains;
using Zavrel::Runner::Testing::FreshDirectory;
using Zavrel::Runner::Testing::RunResult;
using Zavrel::Runner::Testing::RunRunner;
using Zavrel::Runner::Testing::RunSetup;

// Far above what the runner needs to start and run a small graph, far below what each case
// asks for.
constexpr unsigned long kLimit = 128ul << 20;

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// `count` copies of `item`, comma-separated.
std::string Repeat(const std::string& item, int count) {
    std::string text;
    text.reserve((item.size() + 1) * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) text.append(i == 0 ? "" : ",").append(item);
    return text;
}

struct MemoryCase {
    const char* name;
    std::function<void(const fs::path&)> stage;  // writes graph.json and what it needs
    std::vector<std::string> arguments;
    int status;
    const char* says;  // on the error stream (status 2) or in the report (status 1)
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class RunnerMemoryLimitTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(RunnerMemoryLimitTest, SaysWhatItWasDoingAndNeverAborts) {
    if (UnderAddressSanitizer()) {
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
    }
    const MemoryCase& c = GetParam();
    const fs::path directory = FreshDirectory(c.name);
    c.stage(directory);
    RunSetup setup;
    setup.limits.emplace_back(RLIMIT_AS, kLimit);

    const RunResult run = RunRunner(c.arguments, directory, setup);

    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(Contains(c.status == 2 ? run.err : run.out, c.says)) << run.out << run.err;
    EXPECT_FALSE(Contains(run.err, "terminate called")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Phases, RunnerMemoryLimitTest,
    ::testing::Values(
        // Three million literal column names: a small file, a large tree of values.
        MemoryCase{"graph",
                   [](const fs::path& d) {
                       std::ofstream(d / "graph.json")
                           << R"({"nodes": [{"id": "t", "kind": "ConstructTable", "inputs": )"
                           << R"({"Header": [)" << Repeat("\"a\"", 3000000) << "]}}]}";
                   },
                   {"graph.json"},
                   2,
                   "plovdex-run: out of memory while reading the graph file 'graph.json'; the "
                   "run was stopped there"},
        MemoryCase{"stored results",
                   [](const fs::path& d) {
                       std::ofstream(d / "graph.json") << R"({"nodes": []})";
                       std::ofstream(d / "results.json")
                           << R"({"format": "plovdex-results", "version": 1, "graph": "g.json", )"
                           << R"("outputs": {"n": {"p": {"list": [)"
                           << Repeat(R"({"string": "x"})", 4000000)
                           << R"(], "element": "String"}}}})";
                   },
                   {"--load", "results.json", "graph.json"},
                   2,
                   "plovdex-run: out of memory while bringing back the results in "
                   "'results.json'; the run was stopped there"},
        // The node's work is lost, not the run's: the other node runs and is reported.
        MemoryCase{"table in a node",
                   [](const fs::path& d) {
                       std::ofstream(d / "graph.json") << R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": "big.csv"}},
  {"id": "other", "kind": "ConstructTable", "inputs": {"Header": ["A"]}}]})";
                       // Some 150 MB: more than the limit however compactly a table holds
                       // its cells.
                       std::ofstream table(d / "big.csv");
                       table << "A,B\n";
                       const std::string filler(64, 'y');
                       for (int i = 0; i < 2000000; ++i) table << i << ",x" << i << filler << "\n";
                   },
                   {"graph.json"},
                   1,
                   "read (ReadTable): failed: out of memory\n"}),
    Robustness::CaseName());

}  // namespace
