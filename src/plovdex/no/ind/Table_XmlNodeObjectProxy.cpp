#include <plovdex/no/ind/Table_XmlNodeObjectProxy.hpp>
#include <utility>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

XmlNodeObjectProxy::XmlNodeObjectProxy() = default;
XmlNodeObjectProxy::~XmlNodeObjectProxy() = default;

UString XmlNodeObjectProxy::GetXmlNode(Rule::ObjectProxy* /*object*/) {
    ZAVREL_ASSERT(false);
    return UString();
}

// How stored results come back: the host re-creates the object from its stored Content, so the
// text is taken from there rather than dropped.
void XmlNodeObjectProxy::OnCreateObjectProxy(Rule::ObjectProxy* object) {
    m_content = XmlContent(GetContentValueFromProxy(object));
}

void XmlNodeObjectProxy::OnCreateObjectProxy(unsigned int /*tag*/) { ZAVREL_ASSERT(false); }

void XmlNodeObjectProxy::OnCreateObjectProxy(const UString& content) {
    m_content = XmlContent(content);
}

void XmlNodeObjectProxy::OnCreateObjectProxy(XmlContent&& content) noexcept {
    m_content = std::move(content);
}

UString XmlNodeObjectProxy::GetContent(Rule::ObjectProxy* /*object*/) const {
    return m_content.Text();
}

Rule::Property* XmlNodeObjectProxy::GetPropertyStart(Rule::ObjectProxy* object, const UString& name,
                                                     std::size_t bytes) const {
    if (name != XmlNodeObjectProxyTemplate::GetContentPropertyAttributeName()) {
        return GetProperty(object, name);
    }
    return m_content.TextStartProperty(object, name, bytes);
}

// The host asks every type for its own tag whenever the Identifier property is read, so this
// is no unsupported call: 0 lets the host's tag stand.
unsigned int XmlNodeObjectProxy::CreateTag(Rule::ObjectProxy* /*object*/) const { return 0; }

}  // namespace Zavrel::Table
