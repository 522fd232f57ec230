/*
 * Builds the JSON forms of a run's result, of a graph's errors and of usage errors. JsonReport
 * turns each NodeReport into an object, leaving out keys that would say nothing, and adds totals
 * over the nodes at the end. JsonErrors and JsonUsageErrors each make a list of problems and hand
 * it to ErrorsJson, so both share one outer shape. The JSON type keeps keys in the order they are
 * inserted, so the order of the assignments is the order a reader sees.
 */
#include "report/JsonReport.hpp"

#include <algorithm>

#include "report/RowPositions.hpp"

namespace Zavrel::Runner {

using Json = nlohmann::ordered_json;

namespace {

Json OutputJson(const OutputSummary& output) {
    Json json;
    json["port"] = output.port;
    json["object"] = output.name;
    json["type"] = output.type;
    // A list has "count" and "elements", a single object "description" and perhaps "preview";
    // "count" may exceed the length of "elements", which holds only the first ones.
    if (output.is_list) {
        json["count"] = output.count;
        json["elements"] = output.elements;
    } else {
        json["description"] = output.description;
        if (!output.preview.empty()) json["preview"] = output.preview;
    }
    if (output.value) json["value"] = *output.value;
    return json;
}

}  // namespace

Json JsonReport(const std::string& graph, const std::vector<NodeReport>& reports, int exit_status) {
    Json nodes = Json::array();
    for (const NodeReport& report : reports) {
        Json node;
        node["id"] = report.id;
        node["kind"] = report.kind;
        node["title"] = report.title;
        node["status"] = StatusWord(report.status);
        if (!report.reason.empty()) node["reason"] = report.reason;
        node["seconds"] = report.seconds;
        // An unmarked node gets neither "run" nor "ranBecause", so a script must test for the keys
        // before reading them.
        if (report.rerun != RerunMark::Unmarked) {
            node["run"] = report.rerun == RerunMark::Reused ? "reused" : "ran";
            node["ranBecause"] = report.ran_because;
        }
        node["warnings"] = report.warnings;
        Json errors = Json::array();
        for (const auto& [port, text] : report.port_errors) {
            // A braced list of pairs whose first parts are strings becomes a JSON object, here
            // {"port": ..., "text": ...}, not an array.
            errors.push_back(Json{{"port", port}, {"text", text}});
        }
        node["portErrors"] = std::move(errors);
        node["log"] = report.log_lines;
        Json notes = Json::array();
        for (const Note& note : report.notes) {
            Json json{{"key", note.key}, {"text", note.text}};
            // A count of 0 means the note is not about rows, and both row keys are left out.
            if (note.row_count != 0) {
                json["rowCount"] = note.row_count;
                json["rows"] = PositionsJson(note.rows);
            }
            notes.push_back(std::move(json));
        }
        node["notes"] = std::move(notes);
        Json outputs = Json::array();
        for (const OutputSummary& output : report.outputs) outputs.push_back(OutputJson(output));
        node["outputs"] = std::move(outputs);
        if (!report.groups.empty()) {
            Json groups = Json::array();
            for (const GroupLine& group : report.groups) {
                groups.push_back(Json{{"value", group.value}, {"rows", group.rows}});
            }
            node["groups"] = std::move(groups);
        }
        nodes.push_back(std::move(node));
    }
    Json result;
    result["graph"] = graph;
    result["exitStatus"] = exit_status;
    result["nodes"] = std::move(nodes);
    // Counts the nodes that carry one given mark.
    const auto marked = [&](RerunMark mark) {
        return std::count_if(reports.begin(), reports.end(),
                             [mark](const NodeReport& report) { return report.rerun == mark; });
    };
    // The totals appear once at least one node is marked: with one node Ran and two Unmarked,
    // "ran" is 1 and "reused" is 0; with all Unmarked both keys are absent.
    if (marked(RerunMark::Ran) + marked(RerunMark::Reused) > 0) {
        result["ran"] = marked(RerunMark::Ran);
        result["reused"] = marked(RerunMark::Reused);
    }
    return result;
}

namespace {

// Takes `list` by value so that callers can move their array in; an empty array still gives an
// "errors" key.
Json ErrorsJson(const std::string& graph, int exit_status, Json list) {
    Json result;
    result["graph"] = graph;
    result["exitStatus"] = exit_status;
    result["errors"] = std::move(list);
    return result;
}

}  // namespace

Json JsonErrors(const std::string& graph, const GraphErrors& errors, int exit_status) {
    Json list = Json::array();
    for (const GraphError& error : errors) {
        Json item;
        item["file"] = error.file;
        // A line of 0 or less stands for no position, and the column is then left out with it.
        if (error.line > 0) {
            item["line"] = error.line;
            item["column"] = error.column;
        }
        item["node"] = error.node;
        item["port"] = error.port;
        item["problem"] = error.problem;
        item["message"] = error.Format();
        list.push_back(std::move(item));
    }
    return ErrorsJson(graph, exit_status, std::move(list));
}

// The exit status is fixed at 2 here, unlike in JsonErrors, where the caller may set it.
Json JsonUsageErrors(const std::string& graph, const std::vector<std::string>& problems) {
    Json list = Json::array();
    for (const std::string& problem : problems) {
        list.push_back(Json{{"file", ""},
                            {"node", ""},
                            {"port", ""},
                            {"problem", problem},
                            {"message", "plovdex-run: " + problem},
                            {"usage", true}});
    }
    return ErrorsJson(graph, 2, std::move(list));
}

}  // namespace Zavrel::Runner
