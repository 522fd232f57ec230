#pragma once

// XML text of a document or of one node, in UTF-8, allocated for the caller.

#include <cstddef>
#include <zavrel/xml/QELXML.hpp>

namespace Zavrel::Xml {

/// The XML of a document (with its declaration) or of a node, to be released with SM_free;
/// null for a null argument or when it cannot be produced. An element declares the namespaces
/// that it and its descendants use, so its text parses on its own with the same names.
char* Serialise(QELXML_node_t node_or_document);

/// The start of what Serialise gives: all of it when it is at most `bytes` long, else a start
/// longer than `bytes`. A document's is made without writing more of it than that start.
char* SerialiseStart(QELXML_node_t node_or_document, std::size_t bytes);

}  // namespace Zavrel::Xml
