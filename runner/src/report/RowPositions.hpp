#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// A row's place in its file, as --json and --rejects give it: file, line, byte, column and its
/// name (null when the note is about the whole line), and the line's text.
nlohmann::ordered_json PositionJson(const RowPosition& row);
nlohmann::ordered_json PositionsJson(const std::vector<RowPosition>& rows);

/// "file:line", as the report and the page name a row.
std::string PlaceText(const RowPosition& row);

/// A note as the text report and the page say it: its text, and for a note about rows of a
/// table file the first few of them as file:line.
std::string NoteLineText(const Note& note);

}  // namespace Zavrel::Runner
