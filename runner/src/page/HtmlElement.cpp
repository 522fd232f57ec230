/*
 * Writes single HTML elements for the page's other parts and, once a page is complete, mends its
 * encoding in one pass over the whole text.
 */
#include "page/HtmlElement.hpp"

#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel::Runner::Page {

// Only `text` is escaped; `tag` and `cls` go in as they are, so they must be plain names.
void AppendElement(std::string_view tag, std::string_view cls, std::string_view text,
                   std::string& out) {
    out.append("<").append(tag);
    if (!cls.empty()) out.append(" class=\"").append(cls).append("\"");
    out.append(">");
    InfoWindow::AppendHtmlEscaped(text, out);
    out.append("</").append(tag).append(">");
}

void MakeValidUtf8(std::string& page) {
    const std::size_t first = Text::FirstInvalidUtf8(page);
    if (first == std::string::npos) return;
    std::string valid(page, 0, first);
    valid.reserve(page.size() + 16);
    const auto* s = reinterpret_cast<const unsigned char*>(page.data());
    for (std::size_t i = first; i < page.size();) {
        const std::size_t start = i;
        // The call moves `i` past what it read, ill-formed parts included, so the loop ends and
        // `start` to `i` is the piece to keep.
        if (Text::NextCodePoint(s, page.size(), i) < 0) {
            Text::AppendUtf8(valid, Text::kReplacement);
        } else {
            valid.append(page, start, i - start);
        }
    }
    page.swap(valid);
}

}  // namespace Zavrel::Runner::Page
