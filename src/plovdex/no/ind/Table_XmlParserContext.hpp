#pragma once

// The XML nodes' hold on the host's XML facility: a parser context, a parsed document, a node
// set and a text the facility allocated, each released when its holder goes, on every path.

#include <cstddef>
#include <memory>
#include <zavrel/text/UString.hpp>
#include <zavrel/xml/QELXML.hpp>

namespace Zavrel::Table {

/// A document the facility parsed, taken from its context, released when the holder goes.
class XmlParsedDocument {
public:
    explicit XmlParsedDocument(QELXML_document_t document) noexcept : m_document(document) {}
    ~XmlParsedDocument();
    XmlParsedDocument(const XmlParsedDocument&) = delete;
    XmlParsedDocument& operator=(const XmlParsedDocument&) = delete;

    /// The document as the facility's serialise and select take it.
    QELXML_node_t Node() const noexcept { return reinterpret_cast<QELXML_node_t>(m_document); }
    /// Its root element (null when it has none).
    QELXML_node_t Root() const;
    /// Whether it is exactly what its own text parses to, so that it can be selected from in
    /// place of its text.
    bool StandsForItsText() const;

private:
    QELXML_document_t m_document;
};

/// A parsed document, shared by the XML objects that hold it or one of its nodes.
using SharedXmlDocument = std::shared_ptr<const XmlParsedDocument>;

/// One parser context of the facility (prepared with QELXML_init), freed with the document
/// parsed into it when the object goes, unless that was taken.
class XmlParserContext {
public:
    /// `encoding`: the encoding name the context is made with, or null.
    explicit XmlParserContext(const char* encoding);
    ~XmlParserContext();
    XmlParserContext(const XmlParserContext&) = delete;
    XmlParserContext& operator=(const XmlParserContext&) = delete;

    /// Whether the facility made a context.
    bool IsOpen() const noexcept { return m_context != nullptr; }
    /// Parses a file; true when parsed.
    bool ReadFile(const char* path, const char* encoding, int options);
    /// Parses a text's UTF-8 bytes; true when parsed.
    bool ReadText(const UString& text, const char* encoding, int options);
    /// The parsed document, as the facility's serialise takes it; null before a parse.
    QELXML_node_t Document() const;
    /// The root element of the parsed document; null before a parse.
    QELXML_node_t Root() const;
    /// The parsed document, taken over from the context; null before a parse.
    SharedXmlDocument TakeDocument();

private:
    QELXML_context_t m_context = nullptr;
};

/// Releases a node set of the facility.
struct XmlNodeSetFree {
    void operator()(QELXML_node_set_t set) const;
};
using XmlNodeSet = std::unique_ptr<QELXML_node_set_s, XmlNodeSetFree>;

/// Releases a text the host allocated (SM_free).
struct HostTextFree {
    void operator()(char* text) const;
};
using HostText = std::unique_ptr<char, HostTextFree>;

/// The facility's XML text of a node or document, copied into `xml`; false when it gave none.
bool SerialiseXml(QELXML_node_t node_or_document, UString& xml);

/// The start of that text, as the facility makes it: all of it, or a start longer than
/// `bytes` (cut anywhere); false when it gave none.
bool SerialiseXmlStart(QELXML_node_t node_or_document, std::size_t bytes, UString& xml);

}  // namespace Zavrel::Table
