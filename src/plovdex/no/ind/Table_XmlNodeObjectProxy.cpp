#include <plovdex/no/ind/Table_XmlNodeObjectProxy.hpp>
#include <zavrel/diag/Diagnostics.hpp>

namespace Zavrel::Table {

XmlNodeObjectProxy::XmlNodeObjectProxy() = default;
XmlNodeObjectProxy::~XmlNodeObjectProxy() = default;

UString XmlNodeObjectProxy::GetXmlNode(Rule::ObjectProxy* /*object*/) {
    ZAVREL_ASSERT(false);
    return UString();
}

void XmlNodeObjectProxy::OnCreateObjectProxy(Rule::ObjectProxy* /*object*/) {
    ZAVREL_ASSERT(false);
}

void XmlNodeObjectProxy::OnCreateObjectProxy(unsigned int /*tag*/) {
    ZAVREL_ASSERT(false);
}

void XmlNodeObjectProxy::OnCreateObjectProxy(const UString& content) {
    m_content = content;
}

UString XmlNodeObjectProxy::GetContent(Rule::ObjectProxy* /*object*/) const {
    return m_content;
}

unsigned int XmlNodeObjectProxy::CreateTag(Rule::ObjectProxy* /*object*/) const {
    ZAVREL_ASSERT(false);
    return 0;
}

}  // namespace Zavrel::Table
