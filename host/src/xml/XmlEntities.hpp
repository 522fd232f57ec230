#pragma once

// References to the document's own (internal) entities, replaced by what they stand for, so a
// text holds all its characters and any node's XML stands on its own. The parser is never asked
// to substitute entities itself, since that path also loads external ones.

#include <libxml/tree.h>

#include <cstddef>

namespace Zavrel::Xml {

/// What replacing a document's references to its entities did.
enum class EntityExpansion {
    kNone,       ///< there were none
    kReplaced,   ///< some were replaced
    kOverBudget  ///< the copies would be too large: the document is unfit for use
};

/// Replaces every reference to an internal general entity in the document (element content and
/// attribute values, nested references included) by a copy of the entity's content. References
/// to external entities stay as they are: nothing is loaded. What the copies add may not exceed
/// ten times the size of the input plus a megabyte. A copy keeps the names the entity's content
/// was given where the entity was first met, so its elements need not stand in the namespace
/// that their place in the document's text would give them.
EntityExpansion ExpandInternalEntities(xmlDocPtr document, std::size_t input_bytes);

}  // namespace Zavrel::Xml
