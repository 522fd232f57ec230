#pragma once

// Which fields of a table file's line are cells: the one rule the table reader and the host's
// facts of a reading both follow, so that what the facts count is what the reader made.

#include <cstddef>
#include <string_view>

namespace Zavrel::Text {

/// Whether the last field of a line is no cell: one that is empty or exactly one blank (an
/// artefact of writers that end each line with a separator). So an empty line has no cells.
constexpr bool LastFieldIsNoCell(std::string_view line, char separator) noexcept {
    if (line.empty()) return true;
    const char last = line.back();
    if (last == separator) return true;
    return last == ' ' && (line.size() == 1 || line[line.size() - 2] == separator);
}

/// The part of a line that holds its cells: the whole line, or the line up to the separator
/// before a last field that is no cell; `none` for a line without cells.
struct KeptCells {
    std::size_t size = 0;
    bool none = false;
};

constexpr KeptCells KeptCellsOf(std::string_view line, char separator) noexcept {
    if (!LastFieldIsNoCell(line, separator)) return {line.size(), false};
    const std::size_t last = line.rfind(separator);
    if (last == std::string_view::npos) return {0, true};
    return {last, false};
}

/// The cells of a line that holds `separators` separators.
constexpr std::size_t CellCount(std::string_view line, std::size_t separators,
                                char separator) noexcept {
    if (!LastFieldIsNoCell(line, separator)) return separators + 1;
    return separators;  // the fields less the last; a line of one such field has none
}

}  // namespace Zavrel::Text
