#pragma once

// The facility's opaque handles and the libxml2 objects behind them. Nodes and node sets are the
// library's own objects under another name; a context also owns the document parsed into it.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>
#include <zavrel/xml/QELXML.hpp>

struct QELXML_context_s {
    xmlParserCtxtPtr parser = nullptr;
    xmlDocPtr document = nullptr;
    /// Encoding assumed by reads that name none.
    std::string encoding;
};

namespace Zavrel::Xml {

inline xmlNodePtr ToXml(QELXML_node_t node) { return reinterpret_cast<xmlNodePtr>(node); }
inline QELXML_node_t ToHandle(xmlNodePtr node) { return reinterpret_cast<QELXML_node_t>(node); }
inline xmlDocPtr ToXml(QELXML_document_t document) { return reinterpret_cast<xmlDocPtr>(document); }
inline QELXML_document_t ToHandle(xmlDocPtr document) {
    return reinterpret_cast<QELXML_document_t>(document);
}
inline xmlXPathObjectPtr ToXml(QELXML_node_set_t set) {
    return reinterpret_cast<xmlXPathObjectPtr>(set);
}
inline QELXML_node_set_t ToHandle(xmlXPathObjectPtr set) {
    return reinterpret_cast<QELXML_node_set_t>(set);
}

/// XPath may hand out namespace nodes, which are xmlNs records sharing only the `type` field
/// with xmlNode: nothing else of them may be read as a node.
inline bool IsNamespaceNode(xmlNodePtr node) {
    return node != nullptr && node->type == XML_NAMESPACE_DECL;
}
inline bool IsTreeNode(xmlNodePtr node) { return node != nullptr && !IsNamespaceNode(node); }

/// Releases the namespace list xmlGetNsList made.
struct NamespaceListFree {
    void operator()(xmlNsPtr* list) const { xmlFree(list); }
};
using NamespaceList = std::unique_ptr<xmlNsPtr, NamespaceListFree>;

}  // namespace Zavrel::Xml
