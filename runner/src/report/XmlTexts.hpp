#pragma once

// The XML texts of XML Document and XML Node objects, as the report, the notes and --json read
// them. A document's text is made for each reader and is as large as its file; within an
// XmlTextScope each object's text is read once and shared, and a reader of its beginning only
// is given a start of it.

#include <functional>
#include <map>
#include <memory>
#include <string_view>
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
    friend void GlanceAtXml(const Rule::ObjectProxy* object,
                            const std::function<bool(std::string_view text, bool whole)>& enough);
    XmlTextScope* m_outer;
    std::map<const Rule::ObjectProxy*, std::shared_ptr<const UString>> m_texts;
};

/// The text of an XML Document or XML Node object; null for a null-flagged object, another
/// type or none.
std::shared_ptr<const UString> XmlTextOf(const Rule::ObjectProxy* object);

/// Shows `enough` ever longer starts of an XML Document's or XML Node's text, from a few
/// kilobytes on, until it says it has seen enough or it was shown all of it (`whole`); a text
/// an XmlTextScope keeps is shown whole at once. A look at a document's beginning so does not
/// write out a text as large as its file. Shows nothing for a null-flagged object, another
/// type or none.
void GlanceAtXml(const Rule::ObjectProxy* object,
                 const std::function<bool(std::string_view text, bool whole)>& enough);

}  // namespace Zavrel::Runner
