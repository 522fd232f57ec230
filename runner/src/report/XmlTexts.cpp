/*
 * Reads the text of XML documents and nodes, in full or just as much of the start as a caller
 * needs. While an XmlTextScope is open on the thread, full texts are kept in it and shared by
 * later reads; without one, each call reads anew.
 */
#include "report/XmlTexts.hpp"

#include <cstdint>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Runner {
namespace {

// One per thread, so a scope serves only reads on the thread that opened it.
thread_local XmlTextScope* t_innermost = nullptr;

// The property that holds an XML object's text, or null for another object.
const UString* TextProperty(const Rule::ObjectProxy& object) {
    using namespace Table;
    if (object.GetIdentifier() == XmlDocumentObjectProxyTemplate::GetIdentifier()) {
        return &XmlDocumentObjectProxyTemplate::GetXmlContentPropertyAttributeName();
    }
    if (object.GetIdentifier() == XmlNodeObjectProxyTemplate::GetIdentifier()) {
        return &XmlNodeObjectProxyTemplate::GetContentPropertyAttributeName();
    }
    return nullptr;
}

}  // namespace

// Scopes nest as a stack through m_outer, so they must end in the reverse order of their start.
// Only the innermost is searched or filled.
XmlTextScope::XmlTextScope() : m_outer(t_innermost) { t_innermost = this; }

XmlTextScope::~XmlTextScope() { t_innermost = m_outer; }

std::shared_ptr<const UString> XmlTextOf(const Rule::ObjectProxy* object) {
    if (object == nullptr || object->IsNull()) return nullptr;
    const UString* property = TextProperty(*object);
    if (property == nullptr) return nullptr;
    if (t_innermost != nullptr) {
        if (auto found = t_innermost->m_texts.find(object); found != t_innermost->m_texts.end()) {
            return found->second;
        }
    }
    auto text = std::make_shared<const UString>(object->GetStringProperty(*property));
    // The key is the object's address, so an object must stay alive and unchanged while the scope
    // is open.
    if (t_innermost != nullptr) t_innermost->m_texts.emplace(object, text);
    return text;
}

void GlanceAtXml(const Rule::ObjectProxy* object,
                 const std::function<bool(std::string_view text, bool whole)>& enough) {
    if (object == nullptr || object->IsNull()) return;
    const UString* property = TextProperty(*object);
    if (property == nullptr) return;
    if (t_innermost != nullptr) {
        if (auto found = t_innermost->m_texts.find(object); found != t_innermost->m_texts.end()) {
            // The full text is already there, so one call with whole set is enough and its answer
            // does not matter.
            enough(found->second->view(), true);
            return;
        }
    }
    // Each start is made anew, so growing it sixteenfold costs at most a fifteenth more than
    // the last one alone.
    constexpr std::size_t kFirstStart = 4096;
    // Asks for 4096 bytes, then 65536, then 1048576. Near the top of the range it goes to
    // SIZE_MAX, as multiplying would wrap around.
    for (std::size_t bytes = kFirstStart;; bytes = bytes > SIZE_MAX / 16 ? SIZE_MAX : bytes * 16) {
        const Rule::TextStart start = object->GetStringPropertyStart(*property, bytes);
        // enough is called first, so the caller also sees the last piece when the text turns out
        // to be whole.
        if (enough(start.text.view(), start.whole) || start.whole) return;
    }
}

}  // namespace Zavrel::Runner
