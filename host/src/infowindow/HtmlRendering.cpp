/*
 * Renders a document's sections as HTML tables, appended to a string. RenderHtml makes a whole
 * page with the style sheet inside; AppendHtmlSections writes the sections alone, for a page that
 * takes the rules from HtmlStyleSheet. Control passes from section to grid to cell: GridRows first
 * cuts the cells into rows, and NumberColumns judges the columns before any header is written,
 * because headers are aligned too. Text goes out through AppendHtmlEscaped, while style names are
 * filtered by ClassName.
 */
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/infowindow/InfoWindow.hpp>

#include "GridRows.hpp"

namespace Zavrel::InfoWindow {
namespace {

// Captions bold, cells in normal weight; numbers right-aligned in figures of one width so
// their digits line up. Wide tables scroll on their own rather than widen the page. On paper
// every row is printed, header cells repeat on each page and no row is cut in two.
constexpr std::string_view kStyleSheet =
    R"(table.listing { border-collapse: collapse; margin: 0.25em 0 0.5em; font-variant-numeric: tabular-nums; }
table.listing th, table.listing td { border: 1px solid #c4c8cc; padding: 2px 8px; text-align: left; vertical-align: top; }
table.listing th { font-weight: bold; background: #eceef0; }
table.listing td { font-weight: normal; white-space: pre-wrap; }
table.listing tbody tr:nth-child(even) td { background: #f6f7f8; }
table.listing .integer, table.listing .number { text-align: right; }
div.listing-grid { overflow-x: auto; max-width: 100%; }
p.dropped-rows { margin: 0 0 1em; font-style: italic; color: #555; }
table.listing .aside { margin-left: 0.6em; font-size: 0.85em; color: #6a7078; white-space: nowrap; }
.listing-label { font-weight: normal; color: #333; background: #e4ecf7; border-radius: 3px; padding: 0 6px; margin-left: 0.4em; }
@media print {
  div.listing-grid { overflow: visible; }
  table.listing thead { display: table-header-group; }
  table.listing tr { break-inside: avoid; }
  table.listing th, table.listing tbody tr:nth-child(even) td { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
)";

// A style name becomes a class name; characters that could not be part of one are dropped.
std::string ClassName(std::string_view style) {
    // "my style!" becomes "mystyle": a space cannot split it into two classes, nor a quote end the
    // attribute. A name with no usable character comes out empty and adds no class.
    std::string name;
    for (const char c : style) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-') {
            name.push_back(c);
        }
    }
    return name;
}

// A decimal number as a table file would hold it: "12", "-3.5", ".5", "1e6".
bool IsNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // Digits before and after the point are counted together, so ".5" and "5." pass while "." and
    // "-" fail.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponent = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        // An exponent needs a digit of its own: "1e" and "1e+" are not numbers.
        if (i == exponent) return false;
    }
    // The whole text must be used up, so "12 mm" or a trailing space makes it no number.
    return i == text.size();
}

// Columns whose shown cells are all numbers or empty, and at least one a number, line up on
// the right like integers.
std::vector<bool> NumberColumns(const GridRows& rows) {
    // Two flags for each column, since one cell cannot settle it: a number may be followed by a
    // word further down.
    std::vector<bool> numbers(rows.Width(), false);
    std::vector<bool> others(rows.Width(), false);
    for (std::size_t r = 0; r < rows.Count(); ++r) {
        const auto cells = rows.Row(r);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string_view text = cells[c]->GetText().view();
            // An empty cell speaks for neither side, so gaps do not spoil a number column, and a
            // column of empty cells stays on the left.
            if (text.empty()) continue;
            if (cells[c]->GetKind() == Cell::Kind::Integer || IsNumber(text)) {
                numbers[c] = true;
            } else {
                others[c] = true;
            }
        }
    }
    // A column holding "3", "" and "x" has both flags set and so is not a number column.
    for (std::size_t c = 0; c < numbers.size(); ++c) numbers[c] = numbers[c] && !others[c];
    return numbers;
}

// An integer cell keeps the class "integer" even in a number column; the style sheet aligns both
// alike. A text cell "4.5" with the style "warn" in a number column gets "number warn".
void AppendCell(const Cell& cell, bool number_column, std::string& out) {
    std::string classes = cell.GetKind() == Cell::Kind::Integer ? "integer" : "";
    if (number_column && classes.empty()) classes = "number";
    const std::string style = ClassName(cell.GetStyle().view());
    if (!style.empty()) classes.append(classes.empty() ? "" : " ").append(style);
    // The classes are made of fixed words and filtered names, so they need no escaping here.
    out.append(classes.empty() ? "<td>" : "<td class=\"" + classes + "\">");
    AppendHtmlEscaped(cell.GetText().view(), out);
    if (!cell.GetAside().empty()) {
        out.append("<span class=\"aside\">");
        AppendHtmlEscaped(cell.GetAside().view(), out);
        out.append("</span>");
    }
    out.append("</td>");
}

void AppendGrid(const Grid& grid, std::string& out) {
    // The rows are ranges of positions in the grid's own cells, so the grid must not change while
    // they are in use.
    const GridRows rows(grid);
    // A grid with captions but no rows still shows its header.
    if (grid.GetColumns().empty() && rows.Count() == 0) return;
    const std::vector<bool> numbers = NumberColumns(rows);
    out.append("<div class=\"listing-grid\"><table class=\"listing\">\n");
    if (!grid.GetColumns().empty()) {
        out.append("<thead><tr>");
        for (std::size_t c = 0; c < grid.GetColumns().size(); ++c) {
            // The index stays in range because the width of the rows is at least the number of
            // captions.
            out.append(numbers[c] ? "<th class=\"number\">" : "<th>");
            AppendHtmlEscaped(grid.GetColumns()[c].view(), out);
            out.append("</th>");
        }
        out.append("</tr></thead>\n");
    }
    out.append("<tbody>\n");
    for (std::size_t r = 0; r < rows.Count(); ++r) {
        out.append("<tr>");
        const auto cells = rows.Row(r);
        // A short row gets no filler cells, and a row wider than the captions keeps its extra
        // cells: `numbers` is as long as the widest row.
        for (std::size_t c = 0; c < cells.size(); ++c) AppendCell(*cells[c], numbers[c], out);
        out.append("</tr>\n");
    }
    out.append("</tbody>\n</table></div>\n");
    // The note is empty when no row was dropped, and then no paragraph is written.
    const std::string dropped = DroppedRowsNote(grid);
    if (!dropped.empty()) {
        out.append("<p class=\"dropped-rows\">");
        AppendHtmlEscaped(dropped, out);
        out.append("</p>\n");
    }
}

void AppendSection(const Section& section, int heading_level, std::string& out) {
    const std::string heading = "h" + std::to_string(heading_level);
    out.append("<section class=\"listing\" data-key=\"");
    // The key stands inside a quoted attribute, so it depends on AppendHtmlEscaped turning quotes
    // into entities.
    AppendHtmlEscaped(section.GetKey().view(), out);
    out.append("\">\n<").append(heading).append(">");
    AppendHtmlEscaped(section.GetCaption().view(), out);
    // The label goes inside the heading element, after the caption, and leaves no empty span when
    // there is none.
    if (!section.GetLabel().empty()) {
        out.append("<span class=\"listing-label\">");
        AppendHtmlEscaped(section.GetLabel().view(), out);
        out.append("</span>");
    }
    out.append("</").append(heading).append(">\n");
    AppendGrid(section.Contents(), out);
    out.append("</section>\n");
}

}  // namespace

// Going byte by byte suits UTF-8: the bytes of a longer character are all 0x80 or above, so they
// match no case and are copied unchanged. Since both kinds of quotes are replaced, the result fits
// element text and attribute values alike. The text is appended, so what `out` already holds is
// kept.
void AppendHtmlEscaped(std::string_view text, std::string& out) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '"':
                out.append("&quot;");
                break;
            case '\'':
                // The numeric form is understood by HTML 4 as well, which has no &apos; entity.
                out.append("&#39;");
                break;
            default:
                // Control characters other than tab and line ends cannot stand in a page read
                // as XML: they show as the replacement character.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    // These are the UTF-8 bytes of U+FFFD. The cast in the test matters: where
                    // char is signed, the bytes of longer characters are negative and would count
                    // as below 0x20.
                    out.append("\xEF\xBF\xBD");
                } else {
                    out.push_back(c);
                }
        }
    }
}

std::string_view HtmlStyleSheet() { return kStyleSheet; }

void AppendHtmlSections(const Document& document, int heading_level, std::string& out) {
    // HTML has only h1 to h6, so a level of 0 becomes 1 and 9 becomes 6.
    if (heading_level < 1) heading_level = 1;
    if (heading_level > 6) heading_level = 6;
    for (const std::shared_ptr<Section>& section : document.GetSections()) {
        AppendSection(*section, heading_level, out);
    }
}

std::string RenderHtml(const Document& document, const std::string& title) {
    // Every element is closed, so XML tools can read the page too.
    std::string out("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />\n<title>");
    AppendHtmlEscaped(title, out);
    out.append("</title>\n<style>\nbody { font-family: sans-serif; }\n");
    // The sheet goes in unescaped, and an XML reader parses a style element like any other, so it
    // must stay free of "<" and "&".
    out.append(kStyleSheet);
    out.append("</style>\n</head>\n<body>\n<h1>");
    AppendHtmlEscaped(title, out);
    out.append("</h1>\n");
    // Level 2, because the title above is the page's h1.
    AppendHtmlSections(document, 2, out);
    out.append("</body>\n</html>\n");
    return out;
}

}  // namespace Zavrel::InfoWindow
