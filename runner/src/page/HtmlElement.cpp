/*
 * Writes one escaped HTML element onto a caller's string; only the text is escaped, so tag and
 * class must be plain names.
 */
#include "page/HtmlElement.hpp"

#include <zavrel/infowindow/InfoWindow.hpp>

namespace Zavrel::Runner::Page {

void AppendElement(std::string_view tag, std::string_view cls, std::string_view text,
                   std::string& out) {
    out.append("<").append(tag);
    if (!cls.empty()) out.append(" class=\"").append(cls).append("\"");
    out.append(">");
    InfoWindow::AppendHtmlEscaped(text, out);
    out.append("</").append(tag).append(">");
}

}  // namespace Zavrel::Runner::Page
