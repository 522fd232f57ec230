#pragma once

// The XML text of an XML Document or XML Node object, held together with a parsed document of
// it, so that selecting from the object does not parse its text again.

#include <cstddef>
#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_XmlParserContext.hpp>
#include <zavrel/rule/ObjectProxy.hpp>
#include <zavrel/rule/Property.hpp>
#include <zavrel/text/UString.hpp>
#include <zavrel/xml/QELXML.hpp>

namespace Zavrel::Table {

/// The text of an XML object, and the document that the text describes, each made from the
/// other when first needed. A text given as it is gets parsed, as Get Xml Nodes parses content,
/// the first time something is selected from it. A node of a parsed document gets its text from
/// the facility's serialisation the first time the text is asked for, and keeps it. A whole
/// document that is exactly what its text parses to (as the facility tells) is selected from as
/// it is, and its text, as large as its file, is made for each reader and not kept; any other
/// is selected from as its text parses. Whichever came first, the text is what the object
/// publishes, stores and prints.
///
/// The first use fills what is made on demand, so one content is used from one thread at a
/// time, as every object of the rule engine is.
class PLOVDEX_API XmlContent {
public:
    /// The empty text.
    XmlContent() = default;
    /// A text as given.
    explicit XmlContent(UString text) noexcept;
    /// The facility's text of `node`, a node of `document` or the document itself.
    XmlContent(SharedXmlDocument document, QELXML_node_t node) noexcept;

    /// The text (the same each time). Throws std::bad_alloc when the facility has no memory to
    /// make it.
    UString Text() const;
    /// The text, or a start of it longer than `bytes` bytes (cut anywhere): for a reader of
    /// that much only. A document's is made without writing the rest of it.
    UString TextStart(std::size_t bytes) const;
    /// A property `name` of `object` holding TextStart(bytes), for the host to cut.
    Rule::Property* TextStartProperty(Rule::ObjectProxy* object, const UString& name,
                                      std::size_t bytes) const;
    /// Whether the text is empty; a document's text never is, and is not made to tell.
    bool IsEmpty() const;
    /// The document that the text parses to, to select from: null when the text is empty or
    /// does not parse. Made once and kept.
    SharedXmlDocument Document() const;

private:
    /// The text of a node or of a text, made once and kept.
    const UString& KeptText() const;
    static UString Serialised(QELXML_node_t node);

    enum class State : unsigned char {
        kText,          ///< the text; m_document is its parse once tried
        kNode,          ///< a node of m_document (or a whole one its text does not parse
                        ///< back to), whose text is not made yet
        kWholeDocument  ///< m_document itself, which its text parses to; the text is made for
                        ///< each reader
    };

    // One object per selected node holds one of these, so it is kept small: the document is
    // either where the text comes from or what the text parses to.
    mutable UString m_text;
    mutable SharedXmlDocument m_document;
    mutable QELXML_node_t m_node = nullptr;
    mutable State m_state = State::kText;
    mutable bool m_parseTried = false;
};

/// The content behind `object` when its implementation is a `Holder` (an XML object type) that
/// answers the text itself, no value set on the host object standing in for it; null otherwise,
/// and the text is then to be read from the object's property.
template <class Holder>
const XmlContent* HeldContent(const Rule::ObjectProxy* object) {
    if (object == nullptr || object->HasStoredProperties()) return nullptr;
    const auto* holder = dynamic_cast<const Holder*>(object->GetImplementation());
    return holder != nullptr ? &holder->Content() : nullptr;
}

}  // namespace Zavrel::Table
