#pragma once

// A large document's text written in parts on the host's threads.

#include <libxml/tree.h>

namespace Zavrel::Xml {

/// The document's text as Serialise writes it, made in parts: the elements and texts under its
/// root element, a run of them per part, each part by a serialiser of its own on one of the
/// host's threads; then the parts and what surrounds them (the declaration, what stands beside
/// the root, the root's own tags) one after the other. Null when the document is not worth it
/// (a root with few children, one thread) or a part could not be made, and it is then written
/// as one.
char* SerialiseInParts(xmlDocPtr document);

}  // namespace Zavrel::Xml
