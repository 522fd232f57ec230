/*
 * Runs XPath queries on a document's tree and checks expressions without one. Each selection
 * builds its own evaluation context, so prefix bindings do not carry over from one query to the
 * next. The result object is passed out as an opaque handle, which the size and item calls read
 * and the caller must free. It points into the tree instead of copying it, so it has to be freed
 * before the document is.
 */
#include "XmlSelection.hpp"

#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "XmlHandles.hpp"
#include "XmlSilence.hpp"

namespace Zavrel::Xml {
namespace {

struct XPathContextFree {
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};

void RegisterDeclarations(xmlXPathContextPtr context, const xmlNs* declaration) {
    for (; declaration != nullptr; declaration = declaration->next) {
        // A default namespace has no prefix to bind: in XPath 1.0 an unprefixed name means no
        // namespace, so `//item` does not match an item under `xmlns="..."`.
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
    if (in_scope == nullptr) return;
    // The array ends with a null entry. Only the array is ours to free; the declarations belong to
    // the tree.
    for (xmlNsPtr* entry = in_scope.get(); *entry != nullptr; ++entry) {
        if ((*entry)->prefix != nullptr) {
            xmlXPathRegisterNs(context, (*entry)->prefix, (*entry)->href);
        }
    }
}

}  // namespace

QELXML_node_set_t SelectNodes(QELXML_node_t handle, const char* expression) {
    xmlNodePtr node = ToXml(handle);
    // The node kind is tested first, because `doc` may not be read from a namespace record.
    if (!IsTreeNode(node) || node->doc == nullptr || expression == nullptr) return nullptr;
    std::unique_ptr<xmlXPathContext, XPathContextFree> context(xmlXPathNewContext(node->doc));
    if (context == nullptr) return nullptr;
    context->error = IgnoreStructuredError;
    context->node = node;
    RegisterNamespaces(context.get(), node);
    xmlXPathObjectPtr result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression), context.get());
    if (result == nullptr) return nullptr;
    // A value such as the number from `count(//a)` is freed here, so a handle that is returned
    // holds at least one node.
    if (result->type != XPATH_NODESET || xmlXPathNodeSetIsEmpty(result->nodesetval)) {
        xmlXPathFreeObject(result);
        return nullptr;
    }
    return ToHandle(result);
}

int NodeSetSize(QELXML_node_set_t handle) {
    xmlXPathObjectPtr set = ToXml(handle);
    return set != nullptr ? xmlXPathNodeSetGetLength(set->nodesetval) : 0;
}

QELXML_node_t NodeSetItem(QELXML_node_set_t handle, int index) {
    xmlXPathObjectPtr set = ToXml(handle);
    if (set == nullptr || index < 0 || index >= xmlXPathNodeSetGetLength(set->nodesetval)) {
        return nullptr;
    }
    return ToHandle(xmlXPathNodeSetItem(set->nodesetval, index));
}

void FreeNodeSet(QELXML_node_set_t set) { xmlXPathFreeObject(ToXml(set)); }

int CheckXPath(const char* expression, size_t* offset, char* reason, size_t size) {
    std::string_view why = "no expression";
    std::size_t stop = 0;
    // Compiled without a context, the parser keeps its message and its place in the calling
    // thread's last error, and hands the error to that thread's handler, silenced here.
    SilenceThreadErrors();
    // An error left by earlier work on this thread would otherwise be reported as this
    // expression's.
    xmlResetLastError();
    if (expression != nullptr) {
        if (xmlXPathCompExprPtr compiled =
                xmlXPathCompile(reinterpret_cast<const xmlChar*>(expression))) {
            xmlXPathFreeCompExpr(compiled);
            return 0;
        }
        why = "malformed expression";
        if (const xmlError* error = xmlGetLastError()) {
            // `why` now views memory of the last error, so the reset must wait until the text is
            // copied out.
            if (error->message != nullptr) why = error->message;
            if (error->int1 > 0) {
                stop = std::min(static_cast<std::size_t>(error->int1), std::strlen(expression));
            }
        }
    }
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.remove_suffix(1);
    if (offset != nullptr) *offset = stop;
    if (reason != nullptr && size > 0) {
        // One byte is kept for the NUL: with `size` 8, "malformed expression" becomes "malform".
        const std::size_t length = std::min(why.size(), size - 1);
        std::memcpy(reason, why.data(), length);
        reason[length] = '\0';
    }
    xmlResetLastError();
    return 1;
}

}  // namespace Zavrel::Xml
