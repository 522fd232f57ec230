#pragma once

// The XML texts of XML Document and XML Node objects, as the report, the notes and --json read
// them. A document's text is made for each reader and is as large as its file; within an
// XmlTextScope each object's text is read once and shared.

#include <map>
#include <memory>
#include <zavrel/rule/ObjectProxy.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Runner {

/// While it lives (on the thread that opened it), the XML texts read are kept for the next
/// reader of the same object. The executor opens one while it describes a node's outputs and
/// makes its notes, and the texts go when it closes.
class XmlTextScope {
public:
    XmlTextScope();
    ~XmlTextScope();
    XmlTextScope(const XmlTextScope&) = delete;
    XmlTextScope& operator=(const XmlTextScope&) = delete;

private:
    friend std::shared_ptr<const UString> XmlTextOf(const Rule::ObjectProxy* object);
    XmlTextScope* m_outer;
    std::map<const Rule::ObjectProxy*, std::shared_ptr<const UString>> m_texts;
};

/// The text of an XML Document or XML Node object; null for a null-flagged object, another
/// type or none.
std::shared_ptr<const UString> XmlTextOf(const Rule::ObjectProxy* object);

}  // namespace Zavrel::Runner
