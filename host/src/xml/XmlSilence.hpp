#pragma once

// libxml2 reports problems by printing them; the facility reports them by its results only, so
// nothing of a document's faults reaches the terminal.

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace Zavrel::Xml {

/// A structured error handler that drops the error.
void IgnoreStructuredError(void* data, xmlErrorPtr error);
/// Routes the errors of one parser context to IgnoreStructuredError.
void SilenceParser(xmlParserCtxtPtr parser);
/// The calling thread's fallback handlers (errors raised outside a context), silenced.
void SilenceThreadErrors();

}  // namespace Zavrel::Xml
