/*
 * Formats rejected rows as CSV or as JSON lines, chosen by the ending of the path, and hands them
 * line by line to the runner's file writer, so the whole text is never held at once.
 */
#include "report/RejectsFile.hpp"

#include <nlohmann/json.hpp>
#include <string_view>

#include "report/OutputFile.hpp"
#include "report/RowPositions.hpp"

namespace Zavrel::Runner {
namespace {

// A CSV field, in quotes when it holds a comma, a quote or a line break (a quote doubled).
std::string CsvField(std::string_view text) {
    // A plain field stays as it is; a,"b" becomes "a,""b""".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvLine(const RejectedRow& row) {
    const RowPosition& at = row.where;
    // Column 0 means no column is known and leaves the field empty. The order here must match the
    // header in WriteRejectsFile.
    return row.what + "," + CsvField(at.file) + "," + std::to_string(at.line) + "," +
           std::to_string(at.byte) + "," + (at.column == 0 ? "" : std::to_string(at.column)) + "," +
           CsvField(at.column_name) + "," + CsvField(at.text) + "," + CsvField(row.note) + "\n";
}

std::string JsonLine(const RejectedRow& row) {
    nlohmann::ordered_json json;
    json["what"] = row.what;
    json.update(PositionJson(row.where));
    json["note"] = row.note;
    // Bytes that are not valid UTF-8 are replaced instead of making dump throw, and the indent of
    // -1 keeps each object on one line.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool EndsWith(const std::string& text, std::string_view end) {
    // The length is tested first, since the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool WriteRejectsFile(const std::string& path, const std::vector<RejectedRow>& rows,
                      std::string& error) {
    const bool json_lines = EndsWith(path, ".jsonl");
    return WriteOutputFile(
        path,
        [&](const ContentSink& sink) {
            if (!json_lines) sink("what,file,line,byte,column,column_name,text,note\n");
            for (const RejectedRow& row : rows) sink(json_lines ? JsonLine(row) : CsvLine(row));
        },
        error);
}

}  // namespace Zavrel::Runner
