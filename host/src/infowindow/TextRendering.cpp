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
// measured for alignment. A text without any is shown as it is, uncopied.
class OneLine {
public:
    explicit OneLine(std::string_view text) : m_text(text) {
        if (Text::HasControls(text)) {
            m_escaped = Text::EscapeControls(text);
            m_text = m_escaped;
        }
    }
    OneLine(const OneLine&) = delete;
    OneLine& operator=(const OneLine&) = delete;
    std::string_view View() const noexcept { return m_text; }

private:
    std::string m_escaped;
    std::string_view m_text;
};

// Calls visit(column, text, right_aligned) for each field of the captions' row (when there
// are captions), then calls end_row(); and so for each row of cells.
template <class Visit, class EndRow>
void ForEachField(const Grid& grid, const GridRows& rows, Visit visit, EndRow end_row) {
    const std::vector<UString>& captions = grid.GetColumns();
    for (std::size_t i = 0; i < captions.size(); ++i) visit(i, captions[i].view(), false);
    if (!captions.empty()) end_row();
    for (std::size_t r = 0; r < rows.Count(); ++r) {
        const auto cells = rows.Row(r);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            visit(i, cells[i]->GetText().view(), cells[i]->GetKind() == Cell::Kind::Integer);
        }
        end_row();
    }
}

// The grid's texts are measured in one walk and written in another: a listing of millions of
// cells is not copied once more to be aligned.
void AppendGrid(const Grid& grid, std::string& out) {
    const GridRows rows(grid);
    std::vector<std::size_t> widths(rows.Width(), 0);
    ForEachField(
        grid, rows,
        [&](std::size_t i, std::string_view text, bool) {
            widths[i] = std::max(widths[i], Text::DisplayWidth(OneLine(text).View()));
        },
        [] {});
    std::string line;
    ForEachField(
        grid, rows,
        [&](std::size_t i, std::string_view text, bool right_aligned) {
            if (i != 0) line.append(kGap);
            const OneLine shown(text);
            const std::size_t padding = widths[i] - Text::DisplayWidth(shown.View());
            if (right_aligned) line.append(padding, ' ');
            line.append(shown.View());
            if (!right_aligned) line.append(padding, ' ');
        },
        [&] {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out.append(line).push_back('\n');
            line.clear();
        });
    const std::string dropped = DroppedRowsNote(grid);
    if (!dropped.empty()) out.append(OneLine(dropped).View()).push_back('\n');
}

}  // namespace

std::string RenderText(const Document& document) {
    std::string out;
    for (const std::shared_ptr<Section>& section : document.GetSections()) {
        if (!out.empty()) out.push_back('\n');
        out.append(OneLine(section->GetCaption().view()).View()).push_back('\n');
        AppendGrid(section->Contents(), out);
    }
    return out;
}

}  // namespace Zavrel::InfoWindow
