#include "XmlParsing.hpp"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <zavrel/diag/Diagnostics.hpp>

#include "../files/FilePath.hpp"
#include "../l10n/HostText.hpp"
#include "XmlArena.hpp"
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

// What the facility keeps of a document it read, in the document's field for the application,
// which libxml2 leaves alone.
struct DocumentState {
    /// Where its nodes are, when in an arena.
    XmlArena* arena = nullptr;
    /// Whether references to its own entities were replaced: its text then parses to a
    /// document that need not be the same (see ExpandInternalEntities).
    bool entities_replaced = false;
};

DocumentState* StateOf(xmlDocPtr document) {
    return static_cast<DocumentState*>(document->_private);
}

// Frees a document. When all of it is its arena's, its tree goes with the arena in one step;
// what stands beside the tree is freed as libxml2 frees it: the tables of declarations and
// identifiers, and the hold on the dictionary of names, which may have grown beyond the arena
// since (names of later queries).
void FreeWhole(xmlDocPtr document) {
    if (document == nullptr) return;
    const std::unique_ptr<DocumentState> state(StateOf(document));
    XmlArena* arena = state != nullptr ? state->arena : nullptr;
    document->_private = nullptr;
    if (arena != nullptr && arena->IsSelfContained()) {
        xmlDtdPtr external = document->extSubset;
        for (xmlDtdPtr declarations :
             {document->intSubset, external != document->intSubset ? external : nullptr}) {
            if (declarations == nullptr) continue;
            // Unlinking a document's declarations also takes them off the document.
            xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(declarations));
            xmlFreeDtd(declarations);
        }
        document->children = nullptr;
        document->last = nullptr;
    }
    xmlFreeDoc(document);
    if (arena != nullptr) arena->Release();
}

void DropDocument(QELXML_context_s& context) {
    FreeWhole(context.document);
    context.document = nullptr;
}

// The first error the parser met in the read under way on this thread: the one that says why,
// where the last one often says only that the document ended badly.
struct FirstError {
    bool met = false;
    int line = 0;
    int column = 0;
    std::string message;
};
thread_local FirstError t_first_error;

void RecordFirstError(void* /*data*/, xmlErrorPtr error) {
    if (t_first_error.met || error == nullptr || error->level < XML_ERR_ERROR) return;
    t_first_error.met = true;
    t_first_error.line = error->line;
    t_first_error.column = error->int2;
    std::string& message = t_first_error.message;
    message = error->message != nullptr ? error->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
}

// Errors are kept for the log instead of printed.
void RecordErrors(xmlParserCtxtPtr parser) {
    t_first_error = FirstError();
    parser->sax->serror = RecordFirstError;
}

// The facility answers only by its results; why a document was refused goes to the log, in the
// parser's own words, so that the user learns which line to look at.
const char* Named(const char* path) {
    return path != nullptr ? path : System::L10N::HostText("rulehost::XmlText", "the XML text");
}

void LogRefusal(const char* path) {
    if (!t_first_error.met) {
        ERROR_lprintf(
            System::L10N::HostText("rulehost::XmlRefused", "QELXML: '%s' was refused as XML\n"),
            Named(path));
        return;
    }
    // The parser's own words stay as it wrote them.
    ERROR_lprintf(System::L10N::HostText("rulehost::XmlRefusedAt",
                                         "QELXML: '%s' was refused as XML at line %d, column %d: "
                                         "%s\n"),
                  Named(path), t_first_error.line, t_first_error.column,
                  t_first_error.message.c_str());
}

int Outcome(QELXML_context_s& context, xmlParserCtxtPtr parser, xmlDocPtr document,
            std::size_t input_bytes, const char* path) {
    if (document == nullptr) {
        LogRefusal(path);
        return parser->errNo != 0 ? parser->errNo : -1;
    }
    const EntityExpansion expansion = ExpandInternalEntities(document, input_bytes);
    if (expansion == EntityExpansion::kOverBudget) {
        xmlFreeDoc(document);
        ERROR_lprintf(System::L10N::HostText(
                          "rulehost::XmlEntitiesTooLarge",
                          "QELXML: '%s' was refused as XML: its references to its own entities "
                          "expand to more than ten times its size and a megabyte\n"),
                      Named(path));
        return -1;
    }
    auto* state = new (std::nothrow) DocumentState;
    if (state == nullptr) {
        xmlFreeDoc(document);
        return -1;
    }
    state->entities_replaced = expansion == EntityExpansion::kReplaced;
    document->_private = state;
    context.document = document;
    return 0;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::size_t FileSize(std::FILE* file) {
    struct stat status {};
    if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return static_cast<std::size_t>(status.st_size);
}

// Reads a document into the context with `parse`, which parses with the parser it is given and
// keeps the outcome. A large input is read in an arena, by a parser of the arena's own: what a
// parser keeps from one read to the next (its dictionary of names, its tables) must not outlive
// the arena, nor the names of one document lie in the arena of another.
template <class Parse>
int Read(QELXML_context_s& context, std::size_t input_size, Parse parse) {
    DropDocument(context);
    XmlArena* arena = XmlArena::IsWorthIt(input_size) ? XmlArena::New() : nullptr;
    if (arena == nullptr) return parse(context.parser);
    int result = -1;
    {
        const ArenaScope scope(arena);
        if (xmlParserCtxtPtr parser = xmlNewParserCtxt()) {
            SilenceParser(parser);
            result = parse(parser);
            xmlFreeParserCtxt(parser);
        }
        // libxml2 declares the xml prefix of a document when it is first looked up, in memory
        // the document owns: declared now, it is the arena's like the rest.
        if (xmlNodePtr root = context.document ? xmlDocGetRootElement(context.document) : nullptr) {
            xmlSearchNs(context.document, root, reinterpret_cast<const xmlChar*>("xml"));
        }
        // Nothing of the thread's own may point into the arena once it is gone.
        xmlResetLastError();
    }
    if (context.document != nullptr) {
        StateOf(context.document)->arena = arena;
    } else {
        arena->Release();
    }
    return result;
}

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
    return Read(*context, FileSize(file.get()), [&](xmlParserCtxtPtr parser) {
        RecordErrors(parser);
        xmlDocPtr document =
            xmlCtxtReadIO(parser, ReadChunk, nullptr, &input, path,
                          ParserEncoding(encoding, *context), SafeParseOptions(options));
        RecordUtf8(document);
        return Outcome(*context, parser, document, input.bytes, path);
    });
}

int ReadMemory(QELXML_context_t context, const char* text, int length, const char* encoding,
               int options) {
    if (context == nullptr || text == nullptr || length < 0) return -1;
    const auto bytes = static_cast<std::size_t>(length);
    return Read(*context, bytes, [&](xmlParserCtxtPtr parser) {
        RecordErrors(parser);
        xmlDocPtr document =
            xmlCtxtReadMemory(parser, text, length, nullptr, ParserEncoding(encoding, *context),
                              SafeParseOptions(options));
        return Outcome(*context, parser, document, bytes, nullptr);
    });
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

void FreeDocument(QELXML_document_t document) { FreeWhole(ToXml(document)); }

int StandsForItsText(QELXML_document_t document) {
    const DocumentState* state = document != nullptr ? StateOf(ToXml(document)) : nullptr;
    return state != nullptr && !state->entities_replaced ? 1 : 0;
}

}  // namespace Zavrel::Xml
