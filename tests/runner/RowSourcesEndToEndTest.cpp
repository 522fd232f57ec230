// Where rows came from, as the real runner shows and keeps it: "file:line" beside the row
// numbers of the page, "source" and "rowSources" in --json, and stored results that bring
// rows back with their sources; the text listing stays as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/PageTexts.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using PlovdexTest::Contains;

// A CRLF file with a line that is not UTF-8 (read as ISO-8859-1), in a folder of the graph's.
const std::string kTable = "id,qty,cat\r\nr1,5,a\r\nr2,700,b\r\nr3,900,na\xEFve\r\nr4,40,b\r\n";

// Reading, filtering, grouping, one row, and rows made rather than read beside read ones.
constexpr const char* kGraph = R"({"nodes": [
    {"id": "read", "kind": "ReadTable", "inputs": {"File": "data/t.csv"}},
    {"id": "big", "kind": "ConstructFilter",
     "inputs": {"Column": "qty", "Operator": "GreaterThan", "Value": "500"}},
    {"id": "filter", "kind": "ApplyFilter",
     "inputs": {"Table": {"link": "read.Table"}, "Filter": [{"link": "big.Filter"}]}},
    {"id": "group", "kind": "GroupBy", "inputs": {"Table": {"link": "read.Table"}, "Column": "cat"}},
    {"id": "row", "kind": "GetRow", "inputs": {"Table": {"link": "read.Table"}, "RowNumber": 3}},
    {"id": "made", "kind": "ConstructRow", "inputs": {"Cells": ["m1", "1", "c"]}},
    {"id": "added", "kind": "AddRow",
     "inputs": {"Table": {"link": "filter.FilteredTable"}, "Row": [{"link": "made.Row"}]}},
    {"id": "constructed", "kind": "ConstructTable",
     "inputs": {"Header": ["id"], "Rows": [{"link": "made.Row"}]}}]})";

// The graph in "g" of a fresh folder, its table in "g/data".
fs::path GraphFolder(const std::string& name, const std::string& graph = kGraph) {
    const fs::path dir = FreshDirectory(name);
    fs::create_directories(dir / "g" / "data");
    PlovdexTest::WriteBytes((dir / "g" / "data" / "t.csv").string(), kTable);
    std::ofstream(dir / "g" / "graph.json") << graph;
    return dir;
}

const Json& ValueOf(const Json& result, const std::string& id, const std::string& port) {
    static const Json kNone;
    for (const Json& node : result["nodes"]) {
        if (node["id"] != id) continue;
        for (const Json& output : node["outputs"]) {
            if (output["port"] == port) return output["value"];
        }
    }
    ADD_FAILURE() << "no output " << id << "." << port;
    return kNone;
}

// The source of the row whose first cell is `id`: its line, and its offset found in the file.
Json SourceOf(const std::string& id, int line) {
    return Json{{"file", "data/t.csv"}, {"line", line}, {"byte", kTable.find("\n" + id) + 1}};
}

// The ISO-8859-1 line is logged, so a run that reads the table ends with status 1.
Json RunJson(const std::vector<std::string>& arguments, const fs::path& dir, int status) {
    const RunResult run = RunRunner(arguments, dir);
    EXPECT_EQ(run.status, status) << run.out << run.err;
    return Json::parse(run.out);
}

TEST(RowSources, JsonRowsSayWhereTheyCameFromNamingTheFileAsTheGraphDoes) {
    const fs::path dir = GraphFolder("json");
    const Json result = RunJson({"--json", "g/graph.json"}, dir, 1);

    EXPECT_EQ(
        ValueOf(result, "read", "Table")["rowSources"],
        Json::array({SourceOf("r1", 2), SourceOf("r2", 3), SourceOf("r3", 4), SourceOf("r4", 5)}));
    EXPECT_EQ(ValueOf(result, "filter", "FilteredTable")["rowSources"],
              Json::array({SourceOf("r2", 3), SourceOf("r3", 4)}));
    const Json& groups = ValueOf(result, "group", "GroupedTables");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1]["rowSources"], Json::array({SourceOf("r2", 3), SourceOf("r4", 5)}));
    EXPECT_EQ(ValueOf(result, "row", "Row")["source"], SourceOf("r3", 4));

    // A row made rather than read has none: null beside read rows, nothing in a made table.
    EXPECT_EQ(ValueOf(result, "added", "ModifiedTable")["rowSources"],
              Json::array({SourceOf("r2", 3), SourceOf("r3", 4), nullptr}));
    EXPECT_FALSE(ValueOf(result, "made", "Row").contains("source"));
    EXPECT_FALSE(ValueOf(result, "constructed", "Table").contains("rowSources"));

    // Rows cut by --json-rows cut their sources alike.
    const Json cut = RunJson({"--json", "--json-rows", "1", "g/graph.json"}, dir, 1);
    EXPECT_EQ(ValueOf(cut, "read", "Table")["rowSources"], Json::array({SourceOf("r1", 2)}));
}

TEST(RowSources, ThePageShowsFileAndLineBesideTheRowNumbersAndTheTextListingStays) {
    const fs::path dir = GraphFolder("page");
    const RunResult run =
        RunRunner({"--html", "page.html", "--list", "filter", "g/graph.json"}, dir);
    ASSERT_EQ(run.status, 1) << run.err;
    const std::string page = ReadFile(dir / "page.html");
    const auto asides = [&page](const std::string& node) {
        const std::string xpath =
            "//section[@data-node='" + node + "']//table[@class='listing']//span[@class='aside']";
        return PlovdexTest::PageTexts(page, xpath.c_str()).value_or(std::vector<std::string>{});
    };
    EXPECT_EQ(asides("read"), (std::vector<std::string>{"data/t.csv:2", "data/t.csv:3",
                                                        "data/t.csv:4", "data/t.csv:5"}));
    EXPECT_EQ(asides("filter"), (std::vector<std::string>{"data/t.csv:3", "data/t.csv:4"}));
    EXPECT_EQ(asides("row"), (std::vector<std::string>{"data/t.csv:4"}));
    EXPECT_EQ(asides("added"), (std::vector<std::string>{"data/t.csv:3", "data/t.csv:4"}));
    EXPECT_TRUE(asides("constructed").empty());
    // Beside the row number, in its cell.
    EXPECT_EQ(PlovdexTest::PageTexts(page,
                                     "//section[@data-node='filter']//table[@class='listing']"
                                     "//td[span[@class='aside']]/text()")
                  .value_or(std::vector<std::string>{}),
              (std::vector<std::string>{"1", "2"}));
    // A note names its rows' file as the graph does, as the page names sources.
    EXPECT_TRUE(Contains(run.out, "(at data/t.csv:4)")) << run.out;
    // The text listing names no sources (only the read's note names the row it is about).
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  note:", 0) == 0) continue;
        EXPECT_FALSE(Contains(line, "t.csv:")) << line;
    }
}

TEST(RowSources, StoredResultsKeepThemAndFilesOfTheFirstVersionStillLoad) {
    const fs::path dir = GraphFolder("results");
    ASSERT_EQ(RunRunner({"--save", "saved.json", "g/graph.json"}, dir).status, 1);
    const Json saved = Json::parse(ReadFile(dir / "saved.json"));
    EXPECT_EQ(saved["version"], 2);
    const Json& stored_row = saved["outputs"]["row"]["Row"];
    EXPECT_EQ(stored_row["source"],
              (Json{{"file", "g/data/t.csv"}, {"line", 4}, {"byte", kTable.find("\nr3") + 1}}))
        << "stored by the name it was read under";
    EXPECT_FALSE(saved["outputs"]["made"]["Row"].contains("source"));

    // A graph run on the loaded rows, from the graph's folder as before.
    std::ofstream(dir / "g" / "again.json") << R"({"nodes": [
        {"id": "small", "kind": "ConstructFilter",
         "inputs": {"Column": "qty", "Operator": "LessThan", "Value": "100"}},
        {"id": "refilter", "kind": "ApplyFilter",
         "inputs": {"Table": {"link": "read.Table"}, "Filter": [{"link": "small.Filter"}]}},
        {"id": "first", "kind": "GetRow", "inputs": {"Table": {"link": "refilter.FilteredTable"},
         "RowNumber": 2}}]})";
    const Json again = RunJson({"--json", "--load", "saved.json", "g/again.json"}, dir, 0);
    EXPECT_EQ(ValueOf(again, "refilter", "FilteredTable")["rowSources"],
              Json::array({SourceOf("r1", 2), SourceOf("r4", 5)}));
    EXPECT_EQ(ValueOf(again, "first", "Row")["source"], SourceOf("r4", 5));

    // Version 1 had no sources: its rows load without them.
    std::ofstream(dir / "old.json") << R"({"format": "plovdex-results", "version": 1,
        "graph": "g/graph.json", "outputs": {"read": {"Table": {"type": "Table", "properties": {
        "Title": "", "Header": ["id", "qty", "cat"], "Rows": {"list": [{"type": "Row",
        "properties": {"Cells": ["r1", "5", "a"]}}, {"type": "Row", "properties": {"Cells": ["r4",
        "40", "b"]}}], "element": "Row"}}}}}})";
    const Json old = RunJson({"--json", "--load", "old.json", "g/again.json"}, dir, 0);
    const Json& table = ValueOf(old, "refilter", "FilteredTable");
    EXPECT_EQ(table["rows"], Json::parse(R"([["r1", "5", "a"], ["r4", "40", "b"]])"));
    EXPECT_FALSE(table.contains("rowSources"));
    EXPECT_FALSE(ValueOf(old, "first", "Row").contains("source"));
}

TEST(RowSources, AStoredSourceOfAnotherShapeIsRefusedSayingWhy) {
    const fs::path dir = GraphFolder("bad-source");
    const std::string row = R"({"type": "Row", "properties": {"Cells": ["x"]}, "source": )";
    const struct {
        const char* source;
        const char* problem;
    } cases[] = {
        {R"({"file": "t.csv", "line": -2, "byte": 0})",
         R"(the stored source {"file":"t.csv","line":-2,"byte":0} is not {"file": a text)"},
        {R"("t.csv:2")", R"(the stored source "t.csv:2" is not)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::ofstream(dir / "bad.json")
            << R"({"format": "plovdex-results", "version": 2, "outputs": {"n": {"Row": )" << row
            << c.source << "}}}}";
        std::ofstream(dir / "empty.json") << R"({"nodes": []})";
        const RunResult run = RunRunner({"--load", "bad.json", "empty.json"}, dir);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, c.problem)) << run.err;
    }
}

}  // namespace
}  // namespace Zavrel::Runner::Testing
