/*
 * Puts row positions into the forms the reports use: JSON objects, "file:line" texts, and note
 * lines that name the first few places.
 */
#include "report/RowPositions.hpp"

#include <algorithm>

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {

nlohmann::ordered_json PositionJson(const RowPosition& row) {
    nlohmann::ordered_json json;
    json["file"] = row.file;
    json["line"] = row.line;
    json["byte"] = row.byte;
    // Column 0 and an empty column name become null, so the keys are present in each object
    // whether or not a column is known.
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

std::string NoteLineText(const Note& note) {
    constexpr std::size_t kPlacesSaid = 3;
    if (note.rows.empty()) return Text("plovdex-run::NoteLine", "note: %1", {note.text});
    std::string places;
    for (std::size_t i = 0; i < note.rows.size() && i < kPlacesSaid; ++i) {
        places += (i == 0 ? "" : ", ") + PlaceText(note.rows[i]);
    }
    // The total in `row_count` may exceed the rows held in the note, so the remainder is taken
    // from it: with 5 rows held and a count of 12, three places are named and " and 9 more"
    // follows.
    const std::uint64_t said = std::min<std::uint64_t>(note.rows.size(), kPlacesSaid);
    if (note.row_count > said) {
        places += Text("plovdex-run::AndMoreRows", " and %1 more",
                       {std::to_string(note.row_count - said)});
    }
    return Text("plovdex-run::NoteLineAt", "note: %1 (at %2)", {note.text, places});
}

}  // namespace Zavrel::Runner
