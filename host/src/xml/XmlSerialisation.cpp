#include "XmlSerialisation.hpp"

#include <libxml/xmlsave.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <zavrel/memory/CppMemory.hpp>

#include "XmlHandles.hpp"

namespace Zavrel::Xml {
namespace {

struct NodeFree {
    void operator()(xmlNodePtr node) const { xmlFreeNode(node); }
};
using OwnedNode = std::unique_ptr<xmlNode, NodeFree>;

int AppendChunk(void* out, const char* chunk, int length) {
    try {
        static_cast<std::string*>(out)->append(chunk, static_cast<std::size_t>(length));
        return length;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

char* HostCopy(const std::string& text) {
    auto* copy = static_cast<char*>(SM_alloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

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

// An element whose names rely on declarations of its ancestors gets a copy: copying declares on
// the copy what its own names and those below it use. Null when the element stands as it is.
OwnedNode StandaloneCopy(xmlNodePtr element) {
    if (element->type != XML_ELEMENT_NODE || element->parent == nullptr) return nullptr;
    const NamespaceList in_scope(xmlGetNsList(element->doc, element->parent));
    if (in_scope == nullptr) return nullptr;
    return OwnedNode(xmlDocCopyNode(element, element->doc, 1));
}

bool Write(xmlNodePtr node, std::string& out) {
    xmlSaveCtxtPtr save = xmlSaveToIO(AppendChunk, nullptr, &out, "UTF-8", 0);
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
    std::string out;
    if (IsNamespaceNode(node)) {
        out = NamespaceDeclaration(*reinterpret_cast<xmlNsPtr>(node));
    } else if (!Write(node, out)) {
        return nullptr;
    }
    return HostCopy(out);
}

}  // namespace Zavrel::Xml
