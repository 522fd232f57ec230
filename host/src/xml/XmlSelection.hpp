#pragma once

// Node selection by XPath 1.0 expressions and the node sets it yields.

#include <zavrel/xml/QELXML.hpp>

namespace Zavrel::Xml {

/// Evaluates `expression` with `node` as the context node. Prefixes declared on the root
/// element and those in scope at the node (the nearer declaration winning) may be used. Null
/// when the expression is invalid, its value is not a node set, or the set is empty.
QELXML_node_set_t SelectNodes(QELXML_node_t node, const char* expression);
int NodeSetSize(QELXML_node_set_t set);
/// The node at `index` (from 0) in document order; null outside the set.
QELXML_node_t NodeSetItem(QELXML_node_set_t set, int index);
void FreeNodeSet(QELXML_node_set_t set);
/// 0 when `expression` parses as XPath 1.0; else non-zero, with where and why it does not.
int CheckXPath(const char* expression, size_t* offset, char* reason, size_t size);

}  // namespace Zavrel::Xml
