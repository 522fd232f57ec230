#pragma once

// A large document's text written in parts on the host's threads.

#include <libxml/tree.h>

#include <cstddef>

namespace Zavrel::Xml {

/// The document's text as Serialise writes it, made in parts: the elements and texts under its
/// root element, a run of them per part, each part by a serialiser of its own on one of the
/// host's threads; then the parts and what surrounds them (the declaration, what stands beside
/// the root, the root's own tags) one after the other. Null when the document is not worth it
/// (a root with few children, one thread) or a part could not be made, and it is then written
/// as one.
char* SerialiseInParts(xmlDocPtr document);

/// The start of the document's text as Serialise writes it, longer than `bytes` (or all of it):
/// what surrounds the root's children, and its children, one after the other, up to the first
/// that takes the text beyond `bytes`; what follows is not written. Null when the document
/// cannot be written so (as for SerialiseInParts, and a root without children) or out of
/// memory, and it is then written as one.
char* SerialiseDocumentStart(xmlDocPtr document, std::size_t bytes);

}  // namespace Zavrel::Xml
