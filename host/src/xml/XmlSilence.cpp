#include "XmlSilence.hpp"

namespace Zavrel::Xml {
namespace {

void IgnoreGenericError(void* /*data*/, const char* /*format*/, ...) {}

}  // namespace

void IgnoreStructuredError(void* /*data*/, xmlErrorPtr /*error*/) {}

void SilenceParser(xmlParserCtxtPtr parser) {
    // The structured handler wins over the printing ones whenever libxml2 has a context.
    parser->sax->serror = IgnoreStructuredError;
    parser->sax->warning = nullptr;
    parser->sax->error = nullptr;
    parser->sax->fatalError = nullptr;
}

void SilenceThreadErrors() {
    // libxml2 keeps these per thread, so every thread that uses the facility sets its own.
    xmlSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
    xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
}

}  // namespace Zavrel::Xml
