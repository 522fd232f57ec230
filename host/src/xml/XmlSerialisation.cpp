#include "XmlSerialisation.hpp"

#include <libxml/xmlsave.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <zavrel/memory/CppMemory.hpp>

#include "XmlDocumentParts.hpp"
#include "XmlHandles.hpp"
#include "XmlTextBuffer.hpp"

namespace Zavrel::Xml {
namespace {

struct NodeFree {
    void operator()(xmlNodePtr node) const { xmlFreeNode(node); }
};
using OwnedNode = std::unique_ptr<xmlNode, NodeFree>;

// A namespace node is no tree node for the serialiser: it is written as the declaration it is.
std::string NamespaceDeclaration(const xmlNs& declaration) {
    std::string text = "xmlns";
    if (declaration.prefix != nullptr) {
        text += ':';
        text += reinterpret_cast<const char*>(declaration.prefix);
    }
    text += "=\"";
    if (xmlChar* href = xmlEncodeSpecialChars(nullptr, declaration.href)) {
        text += reinterpret_cast<const char*>(href);
        xmlFree(href);
    }
    text += '"';
    return text;
}

// Whether `used` is declared on `node` or on one of its ancestors up to and with `top`.
bool DeclaredWithin(const xmlNs* used, xmlNodePtr node, xmlNodePtr top) {
    for (;; node = node->parent) {
        for (const xmlNs* declared = node->nsDef; declared != nullptr; declared = declared->next) {
            if (declared == used) return true;
        }
        if (node == top) return false;
    }
}

// Whether a name in the subtree of `element` (its own, its attributes', its descendants')
// belongs to a namespace declared outside the subtree, whose declaration its text then needs.
bool UsesDeclarationsFromAbove(xmlNodePtr element) {
    xmlNodePtr node = element;
    while (node != nullptr) {
        if (node->type == XML_ELEMENT_NODE) {
            if (node->ns != nullptr && !DeclaredWithin(node->ns, node, element)) return true;
            for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
                 attribute = attribute->next) {
                if (attribute->ns != nullptr && !DeclaredWithin(attribute->ns, node, element)) {
                    return true;
                }
            }
            if (node->children != nullptr) {
                node = node->children;
                continue;
            }
        }
        while (node != element && node->next == nullptr) node = node->parent;
        node = node == element ? nullptr : node->next;
    }
    return false;
}

// An element whose names rely on declarations of its ancestors gets a copy: copying declares on
// the copy what its own names and those below it use. Null when the element stands as it is.
OwnedNode StandaloneCopy(xmlNodePtr element) {
    if (element->type != XML_ELEMENT_NODE || element->parent == nullptr) return nullptr;
    if (!UsesDeclarationsFromAbove(element)) return nullptr;
    return OwnedNode(xmlDocCopyNode(element, element->doc, 1));
}

bool Write(xmlNodePtr node, HostTextBuffer& out) {
    xmlSaveCtxtPtr save = xmlSaveToIO(AppendToBuffer, nullptr, &out, "UTF-8", 0);
    if (save == nullptr) return false;
    long written = 0;
    OwnedNode copy;
    if (node->type == XML_DOCUMENT_NODE) {
        written = xmlSaveDoc(save, reinterpret_cast<xmlDocPtr>(node));
    } else {
        copy = StandaloneCopy(node);
        written = xmlSaveTree(save, copy != nullptr ? copy.get() : node);
    }
    const int closed = xmlSaveClose(save);
    return written >= 0 && closed >= 0;
}

}  // namespace

char* Serialise(QELXML_node_t handle) {
    xmlNodePtr node = ToXml(handle);
    if (node == nullptr) return nullptr;
    if (node->type == XML_DOCUMENT_NODE) {
        if (char* text = SerialiseInParts(reinterpret_cast<xmlDocPtr>(node))) return text;
    }
    HostTextBuffer out;
    if (IsNamespaceNode(node)) {
        const std::string declaration = NamespaceDeclaration(*reinterpret_cast<xmlNsPtr>(node));
        if (!out.Append(declaration.data(), declaration.size())) return nullptr;
    } else if (!Write(node, out)) {
        return nullptr;
    }
    return out.Release();
}

char* SerialiseStart(QELXML_node_t handle, std::size_t bytes) {
    xmlNodePtr node = ToXml(handle);
    if (node == nullptr) return nullptr;
    if (node->type == XML_DOCUMENT_NODE) {
        if (char* text = SerialiseDocumentStart(reinterpret_cast<xmlDocPtr>(node), bytes)) {
            return text;
        }
    }
    // A node's text is as large as the node; only a document's start is worth making apart.
    return Serialise(handle);
}

}  // namespace Zavrel::Xml
