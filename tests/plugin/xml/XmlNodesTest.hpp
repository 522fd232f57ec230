#pragma once

// The fixture of the XML node tests: files in a fresh directory, XML objects from literals, the
// nodes run through the host, and their outputs read back as plain texts.

#include <plovdex/no/ind/Table_IXmlDocumentObjectProxy.hpp>
#include <plovdex/no/ind/Table_IXmlNodeObjectProxy.hpp>
#include <string>
#include <vector>

#include "TableFilesTest.hpp"

namespace Zavrel::Table::Testing {

inline constexpr const char* kNoFileWarning = "The specified XML file does not exist.";
inline constexpr const char* kFormatWarning = "The XML file is not correctly formatted.";
inline constexpr const char* kNotFoundWarning = "The specified identifier does not exist.";

class XmlNodesTest : public TableFilesTest {
protected:
    using RX = ReadXmlNodeTemplate;
    using GX = GetXmlNodesNodeTemplate;

    static NodeOutcome ReadXml(Rule::ObjectProxy* file) {
        return Run(RX::GetIdentifier(), {{RX::GetFileInputName(), file}});
    }
    /// Get Xml Nodes on `xml` (null: no Xml input) with `identifier` (null: no Identifier input).
    static NodeOutcome GetXmlNodes(Rule::ObjectProxy* xml, const char* identifier) {
        return Run(GX::GetIdentifier(), {{GX::GetXmlInputName(), xml},
                                         {GX::GetIdentifierInputName(),
                                          identifier != nullptr ? String(identifier) : nullptr}});
    }

    static Rule::ObjectProxy* Document(const std::string& text) {
        return IXmlDocumentObjectProxy::CreateObjectProxy(0, UString(text));
    }
    static Rule::ObjectProxy* XmlNode(const std::string& text) {
        return IXmlNodeObjectProxy::CreateObjectProxy(0, UString(text));
    }
    static std::string ContentOf(Rule::ObjectProxy* document) {
        return IXmlDocumentObjectProxy::GetXmlContentValueFromProxy(document).str();
    }

    /// The contents of the Nodes output, in order. (The list reader of the type goes through
    /// the unsupported converter, so each element's content property is read.)
    static std::vector<std::string> NodesOf(const NodeOutcome& outcome) {
        std::vector<std::string> nodes;
        if (Rule::CompositeObjectProxy* list = outcome.OutputList(GX::GetNodesOutputName())) {
            std::vector<Rule::ObjectProxy*> elements;
            list->Get(elements);
            for (Rule::ObjectProxy* node : elements) {
                EXPECT_EQ(node->GetIdentifier(), XmlNodeObjectProxyTemplate::GetIdentifier());
                nodes.push_back(IXmlNodeObjectProxy::GetContentValueFromProxy(node).str());
            }
        }
        return nodes;
    }

    /// The DataValue output, one text per entry: a single string as itself, a string list as
    /// "[a|b]". An entry of any other kind fails the test.
    static std::vector<std::string> DataValuesOf(const NodeOutcome& outcome) {
        std::vector<std::string> entries;
        Rule::CompositeObjectProxy* list = outcome.OutputList(GX::GetDataValueOutputName());
        if (list == nullptr) return entries;
        std::vector<Rule::ObjectProxy*> elements;
        list->Get(elements);
        for (Rule::ObjectProxy* element : elements) {
            if (auto* strings = dynamic_cast<Rule::CompositeObjectProxy*>(element)) {
                entries.push_back("[" + Joined(Rule::StringObjectProxy::GetStrings(strings), '|') +
                                  "]");
            } else if (element->GetIdentifier() ==
                       Rule::StringObjectProxyTemplate::GetIdentifier()) {
                entries.push_back(
                    element
                        ->GetStringProperty(
                            Rule::StringObjectProxyTemplate::GetValuePropertyAttributeName())
                        .str());
            } else {
                ADD_FAILURE() << "DataValue holds an object of another type";
            }
        }
        return entries;
    }
};

}  // namespace Zavrel::Table::Testing
