#pragma once

// Parser contexts and the two reads, always under the facility's safe options.

#include <zavrel/xml/QELXML.hpp>

namespace Zavrel::Xml {

/// The parser options a read really uses, whatever the caller asked for: never entity
/// substitution, DTD loading, validation, XInclude, recovery of malformed input or the huge mode
/// that lifts the expansion limits; always no network, CDATA as text, no printed errors and
/// compact storage of short texts. Only options that change nothing but layout are kept.
int SafeParseOptions(int requested);

/// Refuses every external entity and DTD. Installed once for the process: libxml2 consults it
/// for anything a document names outside itself.
void InstallEntityRefusal();

QELXML_context_t NewContext(int* status, const char* encoding, int flags);
void FreeContext(QELXML_context_t context);
int ReadFile(QELXML_context_t context, const char* path, const char* encoding, int options);
int ReadMemory(QELXML_context_t context, const char* text, int length, const char* encoding,
               int options);
QELXML_document_t ContextDocument(QELXML_context_t context);
QELXML_document_t TakeDocument(QELXML_context_t context);
void FreeDocument(QELXML_document_t document);
int StandsForItsText(QELXML_document_t document);

}  // namespace Zavrel::Xml
