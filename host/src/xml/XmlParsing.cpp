#include "XmlParsing.hpp"

#include <strings.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "../files/FilePath.hpp"
#include "XmlEntities.hpp"
#include "XmlHandles.hpp"
#include "XmlSilence.hpp"

namespace Zavrel::Xml {
namespace {

xmlParserInputPtr RefuseExternalEntity(const char* /*url*/, const char* /*id*/,
                                       xmlParserCtxtPtr /*context*/) {
    return nullptr;
}

bool IsUtf8Name(const char* name) {
    return strcasecmp(name, "utf-8") == 0 || strcasecmp(name, "utf8") == 0;
}

// UTF-8 is the parser's own default, so naming it lets a byte order mark or the document's
// declaration decide (a declared ISO-8859-1 file reads correctly); other names are imposed.
const char* ParserEncoding(const char* requested, const QELXML_context_s& context) {
    const char* name = requested != nullptr ? requested : context.encoding.c_str();
    if (*name == '\0' || IsUtf8Name(name)) return nullptr;
    return name;
}

// A file being parsed, and how much of it was read.
struct InputFile {
    std::FILE* file;
    std::size_t bytes = 0;
};

int ReadChunk(void* input, char* buffer, int length) {
    auto& in = *static_cast<InputFile*>(input);
    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(length), in.file);
    if (read == 0 && std::ferror(in.file)) return -1;
    in.bytes += read;
    return static_cast<int>(read);
}

void DropDocument(QELXML_context_s& context) {
    xmlFreeDoc(context.document);
    context.document = nullptr;
}

int Outcome(QELXML_context_s& context, xmlDocPtr document, std::size_t input_bytes) {
    if (document != nullptr && !ExpandInternalEntities(document, input_bytes)) {
        xmlFreeDoc(document);
        return -1;
    }
    context.document = document;
    if (document != nullptr) return 0;
    return context.parser->errNo != 0 ? context.parser->errNo : -1;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A file's document holds its texts in UTF-8 whatever the file was written in, and its text is
// serialised in UTF-8 with that declaration. Recorded as its encoding, UTF-8 also makes each
// node of it serialise as it stands in that text: a document without an encoding has the
// characters beyond ASCII of its attribute values written as character references.
void RecordUtf8(xmlDocPtr document) {
    if (document == nullptr) return;
    xmlChar* utf8 = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
    if (utf8 == nullptr) return;
    xmlFree(const_cast<xmlChar*>(document->encoding));
    document->encoding = utf8;
}

}  // namespace

int SafeParseOptions(int requested) {
    constexpr int kept = XML_PARSE_NOBLANKS | XML_PARSE_NSCLEAN;
    // Compact storage keeps short texts inside their nodes: a tenth less memory for a document
    // of many small elements, and nothing else changes.
    constexpr int always = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR |
                           XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    return (requested & kept) | always;
}

void InstallEntityRefusal() { xmlSetExternalEntityLoader(RefuseExternalEntity); }

QELXML_context_t NewContext(int* status, const char* encoding, int /*flags*/) {
    if (status != nullptr) *status = 0;
    std::unique_ptr<QELXML_context_s> context(new (std::nothrow) QELXML_context_s);
    if (context != nullptr) {
        try {
            if (encoding != nullptr) context->encoding = encoding;
            context->parser = xmlNewParserCtxt();
        } catch (const std::bad_alloc&) {
            context->parser = nullptr;
        }
    }
    if (context == nullptr || context->parser == nullptr) {
        if (status != nullptr) *status = -1;
        return nullptr;
    }
    SilenceParser(context->parser);
    return context.release();
}

void FreeContext(QELXML_context_t context) {
    if (context == nullptr) return;
    DropDocument(*context);
    xmlFreeParserCtxt(context->parser);
    delete context;
}

int ReadFile(QELXML_context_t context, const char* path, const char* encoding, int options) {
    if (context == nullptr || path == nullptr) return -1;
    DropDocument(*context);
    // The file is opened here rather than by libxml2, whose loader refuses every name; its
    // name is taken as every file function of the host takes it.
    const std::string native = Files::FilePath::Native(path);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(native.c_str(), "rb"));
    if (file == nullptr) return -1;
    InputFile input{file.get()};
    xmlDocPtr document =
        xmlCtxtReadIO(context->parser, ReadChunk, nullptr, &input, path,
                      ParserEncoding(encoding, *context), SafeParseOptions(options));
    RecordUtf8(document);
    return Outcome(*context, document, input.bytes);
}

int ReadMemory(QELXML_context_t context, const char* text, int length, const char* encoding,
               int options) {
    if (context == nullptr || text == nullptr || length < 0) return -1;
    DropDocument(*context);
    xmlDocPtr document =
        xmlCtxtReadMemory(context->parser, text, length, nullptr,
                          ParserEncoding(encoding, *context), SafeParseOptions(options));
    return Outcome(*context, document, static_cast<std::size_t>(length));
}

QELXML_document_t ContextDocument(QELXML_context_t context) {
    return context != nullptr ? ToHandle(context->document) : nullptr;
}

QELXML_document_t TakeDocument(QELXML_context_t context) {
    if (context == nullptr) return nullptr;
    // The document holds its own reference to the parser's dictionary of names.
    xmlDocPtr document = context->document;
    context->document = nullptr;
    return ToHandle(document);
}

void FreeDocument(QELXML_document_t document) { xmlFreeDoc(ToXml(document)); }

}  // namespace Zavrel::Xml
