#include <new>
#include <plovdex/no/ind/Table_XmlContent.hpp>
#include <utility>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/PropertyUtils.hpp>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel::Table {
namespace {

constexpr int kMemoryOptions = 2;

// As Get Xml Nodes parses an object's content: a context made for UTF-8, the text's UTF-8 bytes
// read with the option value 2.
SharedXmlDocument Parse(const UString& text) {
    XmlParserContext context("utf-8");
    if (!context.ReadText(text, "utf-8", kMemoryOptions)) return nullptr;
    return context.TakeDocument();
}

}  // namespace

XmlContent::XmlContent(UString text) noexcept : m_text(std::move(text)) {}

XmlContent::XmlContent(SharedXmlDocument document, QELXML_node_t node) noexcept
    : m_document(std::move(document)),
      m_node(node),
      m_state(m_document != nullptr && node == m_document->Node() && m_document->StandsForItsText()
                  ? State::kWholeDocument
                  : State::kNode) {}

UString XmlContent::Text() const {
    // A document's text is as large as its file: made for each reader, it is not kept beside
    // the document, which is.
    if (m_state == State::kWholeDocument) return Serialised(m_node);
    return KeptText();
}

UString XmlContent::TextStart(std::size_t bytes) const {
    if (m_state == State::kWholeDocument) {
        UString start;
        if (!SerialiseXmlStart(m_node, bytes, start)) throw std::bad_alloc();
        return start;
    }
    const UString& text = KeptText();
    if (text.utf8_size() <= bytes) return text;
    // Longer than `bytes` by at least one byte, and not cut inside a character, whose longest
    // form is four bytes.
    return UString(Text::CutToBytes(text.view(), bytes + 4));
}

Rule::Property* XmlContent::TextStartProperty(Rule::ObjectProxy* object, const UString& name,
                                              std::size_t bytes) const {
    UString start = TextStart(bytes);
    Rule::Property* property = Rule::Factory::CreateProperty(object, name);
    Rule::PropertyUtils::SetValue(property, std::move(start));
    return property;
}

const UString& XmlContent::KeptText() const {
    if (m_state == State::kNode) {
        m_text = Serialised(m_node);
        // The document is not what the text of a part of it parses to.
        m_state = State::kText;
        m_document.reset();
        m_node = nullptr;
    }
    return m_text;
}

UString XmlContent::Serialised(QELXML_node_t node) {
    UString text;
    // The facility gives no text only when it has no memory for one.
    if (!SerialiseXml(node, text)) throw std::bad_alloc();
    return text;
}

bool XmlContent::IsEmpty() const { return m_state != State::kWholeDocument && KeptText().empty(); }

SharedXmlDocument XmlContent::Document() const {
    if (m_state == State::kWholeDocument) return m_document;
    if (!m_parseTried) {
        const UString& text = KeptText();
        if (!text.empty()) m_document = Parse(text);
        m_parseTried = true;
    }
    return m_document;
}

}  // namespace Zavrel::Table
