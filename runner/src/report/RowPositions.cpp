#include "report/RowPositions.hpp"

namespace Zavrel::Runner {

nlohmann::ordered_json PositionJson(const RowPosition& row) {
    nlohmann::ordered_json json;
    json["file"] = row.file;
    json["line"] = row.line;
    json["byte"] = row.byte;
    json["column"] =
        row.column == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(row.column);
    json["columnName"] = row.column_name.empty() ? nlohmann::ordered_json()
                                                 : nlohmann::ordered_json(row.column_name);
    json["text"] = row.text;
    return json;
}

nlohmann::ordered_json PositionsJson(const std::vector<RowPosition>& rows) {
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const RowPosition& row : rows) json.push_back(PositionJson(row));
    return json;
}

std::string PlaceText(const RowPosition& row) { return row.file + ":" + std::to_string(row.line); }

}  // namespace Zavrel::Runner
