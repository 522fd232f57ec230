#include <plovdex/no/ind/Table_XmlDocumentObjectProxy.hpp>
#include <utility>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

XmlDocumentObjectProxy::XmlDocumentObjectProxy() = default;
XmlDocumentObjectProxy::~XmlDocumentObjectProxy() = default;

UString XmlDocumentObjectProxy::GetXmlDocument(Rule::ObjectProxy* /*object*/) {
    ZAVREL_ASSERT(false);
    return UString();
}

// How stored results come back: the host re-creates the object from its stored XmlContent, so the
// text is taken from there rather than dropped.
void XmlDocumentObjectProxy::OnCreateObjectProxy(Rule::ObjectProxy* object) {
    m_content = XmlContent(GetXmlContentValueFromProxy(object));
}

void XmlDocumentObjectProxy::OnCreateObjectProxy(unsigned int /*tag*/) { ZAVREL_ASSERT(false); }

void XmlDocumentObjectProxy::OnCreateObjectProxy(const UString& content) {
    m_content = XmlContent(content);
}

void XmlDocumentObjectProxy::OnCreateObjectProxy(XmlContent&& content) noexcept {
    m_content = std::move(content);
}

UString XmlDocumentObjectProxy::GetXmlContent(Rule::ObjectProxy* /*object*/) const {
    return m_content.Text();
}

Rule::Property* XmlDocumentObjectProxy::GetPropertyStart(Rule::ObjectProxy* object,
                                                         const UString& name,
                                                         std::size_t bytes) const {
    if (name != XmlDocumentObjectProxyTemplate::GetXmlContentPropertyAttributeName()) {
        return GetProperty(object, name);
    }
    return m_content.TextStartProperty(object, name, bytes);
}

// The host asks every type for its own tag whenever the Identifier property is read, so this
// is no unsupported call: 0 lets the host's tag stand.
unsigned int XmlDocumentObjectProxy::CreateTag(Rule::ObjectProxy* /*object*/) const { return 0; }

}  // namespace Zavrel::Table
