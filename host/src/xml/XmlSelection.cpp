/*
 * Evaluates XPath expressions against a node and hands the matches out as an opaque set. Each
 * selection builds its own XPath context, binds the prefixes the document declares, evaluates, and
 * drops the context, so only the result object outlives the call. The caller walks that set by
 * size and index, then frees it; its tree nodes still belong to the document.
 */
#include "XmlSelection.hpp"

#include <libxml/xpathInternals.h>

#include <memory>

#include "XmlHandles.hpp"
#include "XmlSilence.hpp"

namespace Zavrel::Xml {
namespace {

struct XPathContextFree {
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};

// A default namespace has no prefix to bind, and XPath 1.0 takes an unprefixed name as being in no
// namespace, so `item` does not match an element under `xmlns="..."`.
void RegisterDeclarations(xmlXPathContextPtr context, const xmlNs* declaration) {
    for (; declaration != nullptr; declaration = declaration->next) {
        if (declaration->prefix != nullptr) {
            xmlXPathRegisterNs(context, declaration->prefix, declaration->href);
        }
    }
}

// Registering replaces an earlier binding of a prefix, so the root's declarations come first and
// those in scope at the context node (one per prefix, the nearest) override them.
void RegisterNamespaces(xmlXPathContextPtr context, xmlNodePtr node) {
    if (xmlNodePtr root = xmlDocGetRootElement(node->doc)) {
        RegisterDeclarations(context, root->nsDef);
    }
    const NamespaceList in_scope(xmlGetNsList(node->doc, node));
    // Null when nothing is in scope, as for a document node; the root's bindings then stand alone.
    if (in_scope == nullptr) return;
    for (xmlNsPtr* entry = in_scope.get(); *entry != nullptr; ++entry) {
        if ((*entry)->prefix != nullptr) {
            xmlXPathRegisterNs(context, (*entry)->prefix, (*entry)->href);
        }
    }
}

}  // namespace

QELXML_node_set_t SelectNodes(QELXML_node_t handle, const char* expression) {
    xmlNodePtr node = ToXml(handle);
    // The kind of node is tested first, since a namespace record has no `doc` to read.
    if (!IsTreeNode(node) || node->doc == nullptr || expression == nullptr) return nullptr;
    std::unique_ptr<xmlXPathContext, XPathContextFree> context(xmlXPathNewContext(node->doc));
    if (context == nullptr) return nullptr;
    context->error = IgnoreStructuredError;
    // Relative paths such as `b/c` start here.
    context->node = node;
    RegisterNamespaces(context.get(), node);
    xmlXPathObjectPtr result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression), context.get());
    if (result == nullptr) return nullptr;
    // A number, string or boolean, as from `count(//a)`, gives null just as an empty match does.
    if (result->type != XPATH_NODESET || xmlXPathNodeSetIsEmpty(result->nodesetval)) {
        xmlXPathFreeObject(result);
        return nullptr;
    }
    return ToHandle(result);
}

int NodeSetSize(QELXML_node_set_t handle) {
    xmlXPathObjectPtr set = ToXml(handle);
    // Null counts as empty, so a selection without matches can be looped over unchecked.
    return set != nullptr ? xmlXPathNodeSetGetLength(set->nodesetval) : 0;
}

QELXML_node_t NodeSetItem(QELXML_node_set_t handle, int index) {
    xmlXPathObjectPtr set = ToXml(handle);
    if (set == nullptr || index < 0 || index >= xmlXPathNodeSetGetLength(set->nodesetval)) {
        return nullptr;
    }
    return ToHandle(xmlXPathNodeSetItem(set->nodesetval, index));
}

// Releases the set, not the tree nodes it lists.
void FreeNodeSet(QELXML_node_set_t set) { xmlXPathFreeObject(ToXml(set)); }

}  // namespace Zavrel::Xml
