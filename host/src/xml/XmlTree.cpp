/*
 * Answers questions about single nodes of a libxml2 tree through opaque handles: ToXml gives the
 * pointer, the node's kind decides which fields may be read, and a field or another handle comes
 * back. Strings point into the tree, its dictionary or a literal, so callers do not release them.
 * NodeName can add an entry to that dictionary, so it is more than a read.
 */
#include "XmlTree.hpp"

#include "XmlHandles.hpp"

namespace Zavrel::Xml {
namespace {

// The facility's type codes are libxml2's own.
static_assert(QELXML_TEXT_NODE == static_cast<int>(XML_TEXT_NODE) &&
              QELXML_NAMESPACE_NODE == static_cast<int>(XML_NAMESPACE_DECL));

const char* Text(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

const char* NodeContent(QELXML_node_t handle) {
    xmlNodePtr node = ToXml(handle);
    if (!IsTreeNode(node)) return nullptr;
    switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            // A node without content gives "", so null never stands for empty text.
            return node->content != nullptr ? Text(node->content) : "";
        default:
            return nullptr;
    }
}

int NodeType(QELXML_node_t handle) {
    xmlNodePtr node = ToXml(handle);
    // xmlNs keeps its type where xmlNode does, so a namespace node can be asked too.
    return node != nullptr ? static_cast<int>(node->type) : 0;
}

QELXML_node_t FirstChild(QELXML_node_t handle) {
    xmlNodePtr node = ToXml(handle);
    // An entity reference's children belong to the entity's declaration, not to this tree.
    if (!IsTreeNode(node) || node->type == XML_ENTITY_REF_NODE) return nullptr;
    return ToHandle(node->children);
}

QELXML_node_t NextSibling(QELXML_node_t handle) {
    xmlNodePtr node = ToXml(handle);
    return IsTreeNode(node) ? ToHandle(node->next) : nullptr;
}

const char* NodeName(QELXML_node_t handle) {
    xmlNodePtr node = ToXml(handle);
    if (node == nullptr) return "";
    if (IsNamespaceNode(node)) {
        const xmlChar* prefix = reinterpret_cast<xmlNsPtr>(node)->prefix;
        return prefix != nullptr ? Text(prefix) : "";
    }
    // xmlDoc has no ns field, and its name is not a node name, so a document leaves before either
    // is read.
    if (node->type == XML_DOCUMENT_NODE || node->name == nullptr) return "";
    const bool prefixed = (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) &&
                          node->ns != nullptr && node->ns->prefix != nullptr;
    if (prefixed && node->doc != nullptr && node->doc->dict != nullptr) {
        // The dictionary keeps the qualified name as long as the document lives.
        const xmlChar* qualified = xmlDictQLookup(node->doc->dict, node->ns->prefix, node->name);
        if (qualified != nullptr) return Text(qualified);
    }
    // Unprefixed names end here, as do prefixed ones when the document has no dictionary or the
    // lookup gives null.
    return Text(node->name);
}

QELXML_node_t RootElement(QELXML_document_t document) {
    xmlDocPtr doc = ToXml(document);
    return doc != nullptr ? ToHandle(xmlDocGetRootElement(doc)) : nullptr;
}

}  // namespace Zavrel::Xml
