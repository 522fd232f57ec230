#pragma once

// Walking a parsed document: types, names, texts, children and siblings of nodes.

#include <zavrel/xml/QELXML.hpp>

namespace Zavrel::Xml {

/// The text of a text, CDATA, comment or processing-instruction node; null for other nodes.
const char* NodeContent(QELXML_node_t node);
/// The node's type code (libxml2's numbering: 1 element, 2 attribute, 3 text, 9 document...);
/// 0 for null.
int NodeType(QELXML_node_t node);
QELXML_node_t FirstChild(QELXML_node_t node);
QELXML_node_t NextSibling(QELXML_node_t node);
/// The name as written, with its prefix ("p:item"); the empty text for nodes without a name.
const char* NodeName(QELXML_node_t node);
QELXML_node_t RootElement(QELXML_document_t document);

}  // namespace Zavrel::Xml
