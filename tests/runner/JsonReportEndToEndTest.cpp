// --json as a script reads it, through the real runner and plug-in: every output's value in
// the JSON types scripts use, tables cut at --json-rows, the display strings kept beside them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The output `port` of node `id` in a --json result.
const Json& OutputOf(const Json& result, const std::string& id, const std::string& port) {
    // Static, so that the reference returned after a failed search stays valid once the function
    // has ended.
    static const Json kNone;
    for (const Json& node : result["nodes"]) {
        if (node["id"] != id) continue;
        for (const Json& output : node["outputs"]) {
            // The reference points into the caller's result, which must outlive it; the tests
            // therefore keep the result in a named variable.
            if (output["port"] == port) return output;
        }
    }
    // Records the failure without ending the test, so the caller goes on with the null value.
    ADD_FAILURE() << "no output " << id << "." << port;
    return kNone;
}

// The status is checked first, so the output is already on record if parsing throws. All of
// standard output must be one JSON document; any other text around it makes the parse fail.
Json RunJson(const std::vector<std::string>& arguments, const fs::path& dir, int status = 0) {
    const RunResult run = RunRunner(arguments, dir);
    EXPECT_EQ(run.status, status) << run.out << run.err;
    return Json::parse(run.out);
}

TEST(JsonForScripts, TextsIntegersTablesAndFiltersAreValuesAndTheDisplayStringsStay) {
    const fs::path dir = CopyExample("parts");
    const Json result = RunJson({"--json", "parts/parts.json"}, dir);

    const Json& table = OutputOf(result, "parts", "Table");
    // Rows by columns, with the header not counted: 14 rows under five names.
    EXPECT_EQ(table["description"], "14 X 5");
    EXPECT_EQ(table["value"]["type"], "Table");
    EXPECT_EQ(table["value"]["title"], "");
    EXPECT_EQ(table["value"]["header"], Json::parse(R"(["Part","Name","Supplier","Qty","Price"])"));
    EXPECT_EQ(table["value"]["rowCount"], 14);
    EXPECT_EQ(table["value"]["rowsOmitted"], 0);
    // Fatal, because the next check indexes into the rows.
    ASSERT_EQ(table["value"]["rows"].size(), 14u);
    // Table cells stay texts even where they look like numbers, such as "420" and "0.18".
    EXPECT_EQ(table["value"]["rows"][0],
              Json::parse(R"(["P-1001","Hex bolt M6x20","Kessler","420","0.18"])"));

    const Json& rows = OutputOf(result, "filter", "Indicies");
    EXPECT_EQ(rows["count"], 9);
    // The display list stops after five of the nine elements, while the value below carries all
    // nine.
    EXPECT_EQ(rows["elements"], Json::parse(R"(["1","2","3","4","5"])")) << "display strings";
    EXPECT_EQ(rows["value"], Json::parse("[1,2,3,4,5,7,8,10,12]")) << "integers as numbers";

    const Json& values = OutputOf(result, "by-supplier", "Value");
    // Display strings keep quotes around a text; the value holds the bare text.
    EXPECT_EQ(values["elements"], Json::parse(R"(["\"Brankov\"","\"Kessler\"","\"Norda\""])"));
    EXPECT_EQ(values["value"], Json::parse(R"(["Brankov","Kessler","Norda"])"));

    const Json& groups = OutputOf(result, "by-supplier", "GroupedTables");
    ASSERT_EQ(groups["value"].size(), 3u);
    // The third group belongs to the third value, "Norda", and cell 2 is the Supplier column, so
    // groups and values are shown to run in the same order.
    EXPECT_EQ(groups["value"][2]["rows"][0][2], "Norda");

    EXPECT_EQ(OutputOf(result, "cheap", "Filter")["value"],
              Json::parse(R"({"type":"TableFilter","column":"Price","operator":"LessThan",
                              "value":"50"})"));
}

TEST(JsonForScripts, JsonRowsCutsEachTableAndColumnAndSaysHowManyWereLeftOut) {
    const fs::path dir = FreshDirectory("rows");
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the runner opens it. Linking one row three times gives a table of three
    // rows.
    std::ofstream(dir / "graph.json") << R"({"nodes": [
        {"id": "column", "kind": "ConstructColumn",
         "inputs": {"Header": "Qty", "Cells": ["1", "2", "3"]}},
        {"id": "table", "kind": "ConstructTable",
         "inputs": {"Title": "T", "Header": ["Qty"], "Rows": [{"link": "row.Row"}, {"link": "row.Row"},
                    {"link": "row.Row"}]}},
        {"id": "row", "kind": "ConstructRow", "inputs": {"Cells": ["7"]}}]})";
    struct Case {
        std::string rows;
        std::size_t shown;
    };
    // Three elements under three limits: 2 shows two and omits one, 0 means no limit and shows all
    // three, and 5 lies beyond the end and also shows three.
    for (const Case& c : {Case{"2", 2}, Case{"0", 3}, Case{"5", 3}}) {
        SCOPED_TRACE("--json-rows " + c.rows);
        const Json result = RunJson({"--json", "--json-rows", c.rows, "graph.json"}, dir);
        const Json& column = OutputOf(result, "column", "Column")["value"];
        EXPECT_EQ(column["header"], "Qty");
        EXPECT_EQ(column["cells"].size(), c.shown);
        EXPECT_EQ(column["cellCount"], 3);
        // Unsigned arithmetic, so a case's shown count must not exceed 3 or the difference wraps
        // round.
        EXPECT_EQ(column["cellsOmitted"], 3 - c.shown);
        const Json& table = OutputOf(result, "table", "Table")["value"];
        EXPECT_EQ(table["rows"].size(), c.shown);
        EXPECT_EQ(table["rowCount"], 3);
        EXPECT_EQ(table["rowsOmitted"], 3 - c.shown);
        // The row holds a single cell and must read the same under each of the three limits.
        EXPECT_EQ(OutputOf(result, "row", "Row")["value"],
                  Json::parse(R"({"type":"Row","cells":["7"],"associatedObjects":[]})"));
    }
}

TEST(JsonForScripts, XmlObjectsGiveTheirTextAndEntitiesTheirTagAndName) {
    const fs::path xml_dir = CopyExample("xml");
    const Json xml = RunJson({"--json", "xml/catalogue.json"}, xml_dir);
    const Json& document = OutputOf(xml, "catalogue", "Xml")["value"];
    EXPECT_EQ(document["type"], "XmlDocument");
    // Only a fragment is compared, so the rest of the document's text is left open.
    EXPECT_NE(document["text"].get<std::string>().find("<catalogue supplier=\"Brankov\">"),
              std::string::npos);
    // The text of a node is its whole element, tags included, not just the words between them.
    EXPECT_EQ(OutputOf(xml, "names", "Nodes")["value"][0],
              Json::parse(R"({"type":"XmlNode","text":"<name>Bearing 6204-2RS</name>"})"));

    const fs::path dir = FreshDirectory("entities");
    // The node refers to the entity by name alone, so the tag 5001 in the output can only have
    // come from the declaration.
    std::ofstream(dir / "graph.json") << R"({"entities": [{"name": "Bolt M6", "tag": 5001}],
        "nodes": [{"id": "row", "kind": "ConstructRow",
                   "inputs": {"Cells": ["a"], "Object": [{"entity": "Bolt M6"}]}}]})";
    const Json rows = RunJson({"--json", "graph.json"}, dir);
    EXPECT_EQ(OutputOf(rows, "row", "Row")["value"]["associatedObjects"],
              Json::parse(R"([{"type":"Entity","tag":5001,"name":"Bolt M6"}])"));
}

}  // namespace
}  // namespace Zavrel::Runner::Testing
