/*
 * Parses a page held in memory as XML and returns the text content of the nodes that an XPath
 * expression selects.
 */
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <plovdex_test/PageTexts.hpp>

namespace PlovdexTest {

std::optional<std::vector<std::string>> PageTexts(const std::string& page, const char* xpath) {
    xmlDocPtr doc = xmlReadMemory(page.data(), static_cast<int>(page.size()), "page.html", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Nullopt means the page did not parse; an expression that selects nothing gives an empty
    // vector instead.
    if (doc == nullptr) return std::nullopt;
    std::vector<std::string> texts;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST xpath, context);
    if (found != nullptr && found->nodesetval != nullptr) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            // A node without content still adds an empty string, so entries match the selected
            // nodes by position.
            texts.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return texts;
}

}  // namespace PlovdexTest
