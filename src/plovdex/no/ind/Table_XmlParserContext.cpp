/*
 * Puts owning types around the function table pvtbl_qelxml. A parser context is made once, reads a
 * file or a text, and then either lends out its document and root or gives the document away
 * through TakeDocument. A context that could not be made answers reads with false and the
 * accessors with null. Serialised text arrives as a C string block that the resulting UString
 * adopts.
 */
#include <climits>
#include <cstring>
#include <plovdex/no/ind/Table_XmlParserContext.hpp>
#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/memory/SMAlloc.hpp>

namespace Zavrel::Table {

XmlParserContext::XmlParserContext(const char* encoding) {
    QELXML_init();
    int status = 0;
    m_context = pvtbl_qelxml->new_parser_context(&status, encoding, 0);
}

XmlParserContext::~XmlParserContext() {
    if (m_context != nullptr) pvtbl_qelxml->free_parser_context(m_context);
}

bool XmlParserContext::ReadFile(const char* path, const char* encoding, int options) {
    return IsOpen() && pvtbl_qelxml->read_file(m_context, path, encoding, options) == 0;
}

bool XmlParserContext::ReadText(const UString& text, const char* encoding, int options) {
    // The facility measures texts in int; a larger one cannot be passed whole.
    if (!IsOpen() || text.utf8_size() > static_cast<std::size_t>(INT_MAX)) return false;
    // The cast is exact because sizes above INT_MAX were turned away before it.
    return pvtbl_qelxml->read_memory(m_context, text.utf8_str(), static_cast<int>(text.utf8_size()),
                                     encoding, options) == 0;
}

QELXML_node_t XmlParserContext::Document() const {
    if (!IsOpen()) return nullptr;
    return reinterpret_cast<QELXML_node_t>(pvtbl_qelxml->context_document(m_context));
}

QELXML_node_t XmlParserContext::Root() const {
    if (!IsOpen()) return nullptr;
    QELXML_document_t document = pvtbl_qelxml->context_document(m_context);
    return document != nullptr ? pvtbl_qelxml->root_element(document) : nullptr;
}

SharedXmlDocument XmlParserContext::TakeDocument() {
    if (!IsOpen()) return nullptr;
    QELXML_document_t document = pvtbl_qelxml->take_document(m_context);
    if (document == nullptr) return nullptr;
    // The holder's constructor is noexcept, so a throw here comes from allocating it, when no
    // XmlParsedDocument exists to free the document. The handler therefore frees it exactly once
    // and passes the exception on.
    try {
        return std::allocate_shared<XmlParsedDocument>(Memory::SMAlloc<XmlParsedDocument>(),
                                                       document);
    } catch (...) {
        pvtbl_qelxml->free_document(document);
        throw;
    }
}

XmlParsedDocument::~XmlParsedDocument() { pvtbl_qelxml->free_document(m_document); }

QELXML_node_t XmlParsedDocument::Root() const { return pvtbl_qelxml->root_element(m_document); }

bool XmlParsedDocument::StandsForItsText() const {
    return pvtbl_qelxml->stands_for_its_text(m_document) != 0;
}

void XmlNodeSetFree::operator()(QELXML_node_set_t set) const { pvtbl_qelxml->free_node_set(set); }

void HostTextFree::operator()(char* text) const { SM_free(text); }

namespace {

// A document's text is as large as its file: the facility's block becomes the text.
bool AdoptText(char* text, UString& xml) {
    if (text == nullptr) return false;
    // strlen leaves the terminator out of the length, so a block holding abc is adopted with
    // length 3; the block must end in a null byte.
    xml = UString::AdoptHostText(text, std::strlen(text));
    return true;
}

}  // namespace

bool SerialiseXml(QELXML_node_t node_or_document, UString& xml) {
    // The && stops at a null node, so the facility is not called and xml keeps its old value.
    return node_or_document != nullptr && AdoptText(pvtbl_qelxml->serialise(node_or_document), xml);
}

bool SerialiseXmlStart(QELXML_node_t node_or_document, std::size_t bytes, UString& xml) {
    return node_or_document != nullptr &&
           AdoptText(pvtbl_qelxml->serialise_start(node_or_document, bytes), xml);
}

}  // namespace Zavrel::Table
