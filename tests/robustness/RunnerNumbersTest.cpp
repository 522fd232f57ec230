// Numbers out of range and not-a-number texts wherever a graph reads a number, met through the
// runner: filter values and cells compare as the reader promises (a range error gives the
// infinity or the underflowed value, NaN counts as text), and row numbers at the ends of the
// integer range are out of range, never wrapped round to a row.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "CaseNames.hpp"
#include "RunnerProcess.hpp"

namespace {

namespace fs = std::filesystem;
using Zavrel::Runner::Testing::FreshDirectory;
using Zavrel::Runner::Testing::RunResult;
using Zavrel::Runner::Testing::RunRunner;

// Price: every cell a number once read (beyond a double, below its smallest, infinite).
// Note: one cell is NaN, so that column compares as text.
constexpr const char* kParts =
    "Part,Price,Note\n"
    "a,10,1\n"
    "b,1e999,nan\n"
    "c,-1e999,2\n"
    "d,1e-310,3\n"
    "e,-inf,4\n"
    "f, 5,5\n";

RunResult RunGraph(const std::string& name, const std::string& nodes) {
    const fs::path directory = FreshDirectory("robust-numbers-" + name);
    std::ofstream(directory / "parts.csv") << kParts;
    std::ofstream(directory / "graph.json")
        << R"({"nodes": [{"id": "parts", "kind": "ReadTable", "inputs": {"File": "parts.csv"}},)"
        << nodes << "]}";
    return RunRunner({"graph.json"}, directory);
}

struct FilterCase {
    const char* name;
    const char* column;
    const char* op;
    const char* value;
    const char* cells;  // what the runner shows of the selected parts
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class RunnerNumberFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RunnerNumberFilterTest, SelectsThePartsTheNumbersMean) {
    const FilterCase& c = GetParam();
    const RunResult run = RunGraph(
        c.name,
        std::string(R"({"id": "filter", "kind": "ConstructFilter", "inputs": {"Column": ")") +
            c.column + R"(", "Operator": ")" + c.op + R"(", "Value": ")" + c.value +
            R"("}},
  {"id": "select", "kind": "ApplyFilter", "inputs": {"Table": {"link": "parts.Table"},
   "Filter": [{"link": "filter.Filter"}], "Column": ["Part"]}})");

    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(std::string("-> Cells: ") + c.cells + "\n"), std::string::npos)
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Values, RunnerNumberFilterTest,
    ::testing::Values(
        FilterCase{"below a value beyond a double", "Price", "LessThan", "1e999",
                   R"(list of 5 String: "a"; "c"; "d"; "e"; "f")"},
        FilterCase{"equal to infinity", "Price", "Equal", "inf", R"(list of 1 String: "b")"},
        FilterCase{"equal to minus infinity", "Price", "Equal", "-1e999",
                   R"(list of 2 String: "c"; "e")"},
        FilterCase{"above zero with a subnormal cell", "Price", "GreaterThan", "0",
                   R"(list of 4 String: "a"; "b"; "d"; "f")"},
        FilterCase{"below a subnormal value", "Price", "LessThan", "1e-310",
                   R"(list of 2 String: "c"; "e")"},
        // Compared as text: "nan" is no number, so the value is not one either.
        FilterCase{"nan value", "Price", "Equal", "nan", R"(list of 0 String)"},
        // The NaN cell makes the Note column compare as text: "10" sorts before "2".
        FilterCase{"column with a nan cell", "Note", "LessThan", "10", R"(list of 1 String: "a")"}),
    Robustness::CaseName());

TEST(RunnerNumberRowTest, RowNumbersAtTheEndsOfTheIntegerRangeAreOutOfRange) {
    const RunResult run = RunGraph("row-numbers", R"(
  {"id": "lowest", "kind": "GetRow", "inputs": {"Table": {"link": "parts.Table"}, "RowNumber": -2147483648}},
  {"id": "highest", "kind": "GetRow", "inputs": {"Table": {"link": "parts.Table"}, "RowNumber": 2147483647}},
  {"id": "cell", "kind": "GetCell", "inputs": {"Table": {"link": "parts.Table"}, "Column": "Part", "Row": [-2147483648, 1, 2147483647]}})");

    EXPECT_EQ(run.status, 1) << run.out << run.err;
    for (const char* node : {"lowest", "highest"}) {
        EXPECT_NE(
            run.out.find(std::string(node) + " (GetRow): failed\n"
                                             "  port RowNumber: The row number is out of range.\n"),
            std::string::npos)
            << run.out;
    }
    // Get Cell fails quietly but for its log line, once for each end of the range.
    const std::string failed = "log: +++ Failed to calculate node output data from 'Get Cell'";
    const std::size_t first = run.out.find(failed);
    ASSERT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(failed, first + 1), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("cell (GetCell): succeeded, with messages"), std::string::npos)
        << run.out;
}

}  // namespace
