#pragma once

#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_IXmlDocumentObjectProxy.hpp>
#include <plovdex/no/ind/Table_XmlContent.hpp>

namespace Zavrel::Table {

/// The XML text of a whole XML document, published as its XmlContent property. The text enters at
/// creation, or from the stored XmlContent when the host re-creates a stored object.
class PLOVDEX_API XmlDocumentObjectProxy : public IXmlDocumentObjectProxy {
public:
    XmlDocumentObjectProxy();
    ~XmlDocumentObjectProxy() override;

    /// Unsupported (a failed assertion while the checking level is non-zero): the empty text,
    /// whatever the object holds.
    static UString GetXmlDocument(Rule::ObjectProxy* object);

    /// Takes the text from `object`'s XmlContent (how a stored object is re-created).
    void OnCreateObjectProxy(Rule::ObjectProxy* object) override;
    /// Unsupported (a failed assertion while the checking level is non-zero): changes nothing.
    void OnCreateObjectProxy(unsigned int tag) override;
    /// Stores a copy of the XML text.
    void OnCreateObjectProxy(const UString& content) override;
    /// Takes the content over: a text, or a parsed node whose text is made when first asked for.
    void OnCreateObjectProxy(XmlContent&& content) noexcept;

    UString GetXmlContent(Rule::ObjectProxy* object) const override;
    /// The XmlContent property made only as far as a reader of `bytes` bytes needs.
    Rule::Property* GetPropertyStart(Rule::ObjectProxy* object, const UString& name,
                                     std::size_t bytes) const override;

    /// What the object holds: its text, with the document kept beside it.
    const XmlContent& Content() const noexcept { return m_content; }

private:
    /// 0: the host's tag stands.
    unsigned int CreateTag(Rule::ObjectProxy* object) const override;

    XmlContent m_content;
};

}  // namespace Zavrel::Table
