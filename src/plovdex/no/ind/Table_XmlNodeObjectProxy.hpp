#pragma once

#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_IXmlNodeObjectProxy.hpp>

namespace Zavrel::Table {

/// The XML text of one element of an XML document, published as its Content property. Content
/// enters only at creation; the operations that would refill it are unsupported (a failed assertion
/// while the checking level is non-zero) and change nothing.
class PLOVDEX_API XmlNodeObjectProxy : public IXmlNodeObjectProxy {
public:
    XmlNodeObjectProxy();
    ~XmlNodeObjectProxy() override;

    /// Unsupported: the empty text, whatever the object holds.
    static UString GetXmlNode(Rule::ObjectProxy* object);

    /// Unsupported: changes nothing.
    void OnCreateObjectProxy(Rule::ObjectProxy* object) override;
    /// Unsupported: changes nothing.
    void OnCreateObjectProxy(unsigned int tag) override;
    /// Stores a copy of the XML text.
    void OnCreateObjectProxy(const UString& content) override;

    UString GetContent(Rule::ObjectProxy* object) const override;

private:
    /// 0: the host's tag stands.
    unsigned int CreateTag(Rule::ObjectProxy* object) const override;

    UString m_content;
};

}  // namespace Zavrel::Table
