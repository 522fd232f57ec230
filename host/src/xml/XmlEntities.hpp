#pragma once

// References to the document's own (internal) entities, replaced by what they stand for, so a
// text holds all its characters and any node's XML stands on its own. The parser is never asked
// to substitute entities itself, since that path also loads external ones.

#include <libxml/tree.h>

#include <cstddef>

namespace Zavrel::Xml {

/// Replaces every reference to an internal general entity in the document (element content and
/// attribute values, nested references included) by a copy of the entity's content. References
/// to external entities stay as they are: nothing is loaded. What the copies add may not exceed
/// ten times the size of the input plus a megabyte; false when it would, and the document is
/// then unfit for use.
bool ExpandInternalEntities(xmlDocPtr document, std::size_t input_bytes);

}  // namespace Zavrel::Xml
