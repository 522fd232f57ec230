#include <algorithm>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/text/ControlEscaping.hpp>
#include <zavrel/text/DisplayWidth.hpp>

#include "GridRows.hpp"

namespace Zavrel::InfoWindow {
namespace {

constexpr std::string_view kGap = "  ";

// A text as a terminal can show it on one line: control characters from data (a line break,
// an escape sequence that would clear the screen) written out visibly, before the text is
// measured for alignment.
std::string OneLine(std::string_view text) { return Text::EscapeControls(text); }

struct Field {
    std::string text;
    bool right_aligned;
};

void AppendRow(const std::vector<Field>& fields, const std::vector<std::size_t>& widths,
               std::string& out) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) line.append(kGap);
        const std::string padding(widths[i] - Text::DisplayWidth(fields[i].text), ' ');
        if (fields[i].right_aligned) line.append(padding);
        line.append(fields[i].text);
        if (!fields[i].right_aligned) line.append(padding);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.append(line).push_back('\n');
}

void AppendGrid(const Grid& grid, std::string& out) {
    const GridRows rows(grid);
    std::vector<std::vector<Field>> table;
    for (const UString& caption : grid.GetColumns()) {
        if (table.empty()) table.emplace_back();
        table.front().push_back({OneLine(caption.view()), false});
    }
    for (std::size_t r = 0; r < rows.Count(); ++r) {
        std::vector<Field>& fields = table.emplace_back();
        for (const std::shared_ptr<Cell>& cell : rows.Row(r)) {
            fields.push_back(
                {OneLine(cell->GetText().view()), cell->GetKind() == Cell::Kind::Integer});
        }
    }
    std::vector<std::size_t> widths(rows.Width(), 0);
    for (const std::vector<Field>& fields : table) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            widths[i] = std::max(widths[i], Text::DisplayWidth(fields[i].text));
        }
    }
    for (const std::vector<Field>& fields : table) AppendRow(fields, widths, out);
    const std::string dropped = DroppedRowsNote(grid);
    if (!dropped.empty()) out.append(OneLine(dropped)).push_back('\n');
}

}  // namespace

std::string RenderText(const Document& document) {
    std::string out;
    for (const std::shared_ptr<Section>& section : document.GetSections()) {
        if (!out.empty()) out.push_back('\n');
        out.append(OneLine(section->GetCaption().view())).push_back('\n');
        AppendGrid(section->Contents(), out);
    }
    return out;
}

}  // namespace Zavrel::InfoWindow
