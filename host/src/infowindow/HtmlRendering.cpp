#include <string>
#include <string_view>

#include <zavrel/infowindow/InfoWindow.hpp>

#include "GridRows.hpp"

namespace Zavrel::InfoWindow {
namespace {

// Cells are bold unless styled "non_bold"; the page carries its own style sheet, so it shows
// the same wherever it is opened. Every element is closed, so XML tools can read the page too.
constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8" />
<style>
body { font-family: sans-serif; }
table { border-collapse: collapse; margin-bottom: 1.5em; }
th, td { border: 1px solid #bbb; padding: 2px 8px; text-align: left; vertical-align: top; }
th { font-weight: bold; background: #eee; }
td { font-weight: bold; white-space: pre-wrap; }
td.non_bold { font-weight: normal; }
td.integer { text-align: right; }
</style>
)";

void AppendEscaped(std::string_view text, std::string& out) {
    for (const char c : text) {
        switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&#39;"); break;
            default: out.push_back(c);
        }
    }
}

// A style name becomes a class name; characters that could not be part of one are dropped.
std::string ClassName(std::string_view style) {
    std::string name;
    for (const char c : style) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-') {
            name.push_back(c);
        }
    }
    return name;
}

void AppendCell(const Cell& cell, std::string& out) {
    std::string classes = cell.GetKind() == Cell::Kind::Integer ? "integer" : "";
    const std::string style = ClassName(cell.GetStyle().view());
    if (!style.empty()) classes.append(classes.empty() ? "" : " ").append(style);
    out.append(classes.empty() ? "<td>" : "<td class=\"" + classes + "\">");
    AppendEscaped(cell.GetText().view(), out);
    out.append("</td>");
}

void AppendSection(const Section& section, std::string& out) {
    out.append("<section data-key=\"");
    AppendEscaped(section.GetKey().view(), out);
    out.append("\">\n<h2>");
    AppendEscaped(section.GetCaption().view(), out);
    out.append("</h2>\n<table>\n");
    const Grid& grid = *section.GetGrid();
    if (!grid.GetColumns().empty()) {
        out.append("<tr>");
        for (const UString& caption : grid.GetColumns()) {
            out.append("<th>");
            AppendEscaped(caption.view(), out);
            out.append("</th>");
        }
        out.append("</tr>\n");
    }
    const GridRows rows(grid);
    for (std::size_t r = 0; r < rows.Count(); ++r) {
        out.append("<tr>");
        for (const std::shared_ptr<Cell>& cell : rows.Row(r)) AppendCell(*cell, out);
        out.append("</tr>\n");
    }
    out.append("</table>\n</section>\n");
}

}  // namespace

std::string RenderHtml(const Document& document, const std::string& title) {
    std::string out(kHead);
    out.append("<title>");
    AppendEscaped(title, out);
    out.append("</title>\n</head>\n<body>\n<h1>");
    AppendEscaped(title, out);
    out.append("</h1>\n");
    for (const std::shared_ptr<Section>& section : document.GetSections()) {
        AppendSection(*section, out);
    }
    out.append("</body>\n</html>\n");
    return out;
}

}  // namespace Zavrel::InfoWindow
