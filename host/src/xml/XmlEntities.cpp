#include "XmlEntities.hpp"

#include <libxml/entities.h>

namespace Zavrel::Xml {
namespace {

// The amplification the parser itself tolerates, and room for small documents.
constexpr std::size_t kAmplification = 10;
constexpr std::size_t kAllowance = 1024 * 1024;
// What a copied node costs beyond its text, roughly.
constexpr std::size_t kNodeCost = 64;

class Expansion {
public:
    Expansion(xmlDocPtr document, std::size_t input_bytes)
        : m_document(document), m_budget(input_bytes * kAmplification + kAllowance) {}

    /// Expands every reference in the subtree below `parent`; false when over budget.
    bool Below(xmlNodePtr parent) {
        xmlNodePtr node = parent->children;
        while (node != nullptr) {
            if (node->type == XML_ENTITY_REF_NODE) {
                xmlNodePtr list = node->parent;
                xmlNodePtr before = node->prev;
                const Outcome outcome = Replace(node);
                if (outcome == Outcome::kOverBudget) return false;
                if (outcome == Outcome::kReplaced) {
                    // The walk goes on with what was put in, which may hold further references.
                    xmlNodePtr resume = before != nullptr ? before->next : list->children;
                    node = resume != nullptr ? resume
                                             : Next(parent, before != nullptr ? before : list);
                    continue;
                }
            } else if (node->type == XML_ELEMENT_NODE) {
                for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
                     attribute = attribute->next) {
                    if (!Below(reinterpret_cast<xmlNodePtr>(attribute))) return false;
                }
                if (node->children != nullptr) {
                    node = node->children;
                    continue;
                }
            }
            node = Next(parent, node);
        }
        return true;
    }

    /// Whether some reference was replaced.
    bool Replaced() const noexcept { return m_replaced; }

private:
    enum class Outcome { kKept, kReplaced, kOverBudget };

    // The node after `node`'s subtree, or null when the walk climbs back to `parent`.
    static xmlNodePtr Next(xmlNodePtr parent, xmlNodePtr node) {
        while (node != parent && node->next == nullptr) node = node->parent;
        return node == parent ? nullptr : node->next;
    }

    // Joins neighbouring texts from `first` on, up to and with `last` (or to the end of the
    // list), so that a text and an entity's text read as the one text they are.
    static void MergeTexts(xmlNodePtr first, xmlNodePtr last) {
        for (xmlNodePtr node = first; node != nullptr && node != last;) {
            xmlNodePtr next = node->next;
            if (next != nullptr && node->type == XML_TEXT_NODE && next->type == XML_TEXT_NODE) {
                const bool joinedLast = next == last;
                if (xmlTextMerge(node, next) != nullptr) {
                    if (joinedLast) return;
                    continue;
                }
            }
            node = next;
        }
    }

    // The entity's content as new nodes of the document.
    xmlNodePtr Copy(xmlEntityPtr entity) {
        if (entity->children != nullptr) return xmlDocCopyNodeList(m_document, entity->children);
        // Referenced only in attribute values, the content was never parsed into nodes.
        return entity->content != nullptr ? xmlStringGetNodeList(m_document, entity->content)
                                          : nullptr;
    }

    // Puts a copy of the entity's content where `reference` stands and frees the reference,
    // unless the entity is not the document's own.
    Outcome Replace(xmlNodePtr reference) {
        xmlEntityPtr entity = xmlGetDocEntity(m_document, reference->name);
        if (entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY) {
            return Outcome::kKept;
        }
        const std::size_t cost = static_cast<std::size_t>(entity->length) + kNodeCost;
        if (cost > m_budget) return Outcome::kOverBudget;
        m_budget -= cost;
        m_replaced = true;
        xmlNodePtr list = reference->parent;
        xmlNodePtr before = reference->prev;
        for (xmlNodePtr copy = Copy(entity); copy != nullptr;) {
            xmlNodePtr following = copy->next;
            copy->next = nullptr;
            copy->prev = nullptr;
            xmlAddPrevSibling(reference, copy);
            copy = following;
        }
        xmlNodePtr after = reference->next;
        xmlUnlinkNode(reference);
        xmlFreeNode(reference);
        MergeTexts(before != nullptr ? before : list->children, after);
        return Outcome::kReplaced;
    }

    xmlDocPtr m_document;
    std::size_t m_budget;
    bool m_replaced = false;
};

}  // namespace

EntityExpansion ExpandInternalEntities(xmlDocPtr document, std::size_t input_bytes) {
    if (document == nullptr || document->intSubset == nullptr) return EntityExpansion::kNone;
    Expansion expansion(document, input_bytes);
    if (!expansion.Below(reinterpret_cast<xmlNodePtr>(document))) {
        return EntityExpansion::kOverBudget;
    }
    return expansion.Replaced() ? EntityExpansion::kReplaced : EntityExpansion::kNone;
}

}  // namespace Zavrel::Xml
