#include <plovdex/no/ind/Table_GetXmlNodesNodeLogic.hpp>
#include <plovdex/no/ind/Table_IXmlDocumentObjectProxy.hpp>
#include <plovdex/no/ind/Table_IXmlNodeObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_XmlParserContext.hpp>
#include <string>
#include <vector>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

constexpr int kMemoryOptions = 2;

/// The selected nodes: the XML of each, and the text values of each, in selection order.
struct Extraction {
    IXmlNodeObjectProxy::ValueVector nodes;
    std::vector<UStringVector, Memory::SMAlloc<UStringVector>> values;
};

bool IsControlBlank(char c) { return c >= 8 && c <= 13; }

// Runs of code units 8 to 13 at either end become spaces, then go with the trim. Those units are
// single bytes in UTF-8, and no byte of a longer character is one of them.
UString NormalisedText(const char* content) {
    const UString trimmed = UString(content).trim();
    if (trimmed.empty()) return trimmed;
    std::string text = trimmed.str();
    for (auto c = text.begin(); c != text.end() && IsControlBlank(*c); ++c) *c = ' ';
    for (auto c = text.rbegin(); c != text.rend() && IsControlBlank(*c); ++c) *c = ' ';
    return UString(text).trim();
}

// The non-empty values of the node's direct text children; other children are not entered.
UStringVector TextValues(QELXML_node_t node) {
    UStringVector values;
    for (QELXML_node_t child = pvtbl_qelxml->first_child(node); child != nullptr;
         child = pvtbl_qelxml->next_sibling(child)) {
        if (pvtbl_qelxml->node_type(child) != QELXML_TEXT_NODE) continue;
        const char* content = pvtbl_qelxml->node_content(child);
        UString value = NormalisedText(content != nullptr ? content : "");
        if (!value.empty()) values.push_back(std::move(value));
    }
    return values;
}

void Record(QELXML_node_t node, Extraction& extraction) {
    UString xml;
    if (!SerialiseXml(node, xml)) return;
    extraction.nodes.push_back(std::move(xml));
    extraction.values.push_back(TextValues(node));
}

Extraction Extract(const UString& content, const UString& identifier) {
    Extraction extraction;
    XmlParserContext context("utf-8");
    if (!context.ReadText(content, "utf-8", kMemoryOptions)) return extraction;
    QELXML_node_t root = context.Root();
    if (root == nullptr) return extraction;
    const XmlNodeSet set(pvtbl_qelxml->select_nodes(root, identifier.utf8_str()));
    if (set != nullptr) {
        const int size = pvtbl_qelxml->node_set_size(set.get());
        for (int i = 0; i < size; ++i)
            Record(pvtbl_qelxml->node_set_item(set.get(), i), extraction);
    } else if (identifier == pvtbl_qelxml->node_name(root)) {
        Record(root, extraction);
    }
    return extraction;
}

UString XmlContent(Rule::ObjectProxy* xml) {
    if (xml == nullptr) return UString();
    if (xml->GetIdentifier() == XmlDocumentObjectProxyTemplate::GetIdentifier()) {
        return IXmlDocumentObjectProxy::GetXmlContentValueFromProxy(xml);
    }
    if (xml->GetIdentifier() == XmlNodeObjectProxyTemplate::GetIdentifier()) {
        return IXmlNodeObjectProxy::GetContentValueFromProxy(xml);
    }
    return UString();
}

// One entry per node that has values: a single string object for one, a string list for more.
Rule::CompositeObjectProxy* DataValueList(tag_t context, const Extraction& extraction) {
    Rule::CompositeObjectProxy* list =
        Rule::StringObjectProxy::CreateObjectProxy(context, UStringVector());
    for (const UStringVector& nodeValues : extraction.values) {
        if (nodeValues.size() == 1) {
            list->Append(Rule::StringObjectProxy::CreateObjectProxy(context, nodeValues.front()));
        } else if (nodeValues.size() > 1) {
            list->Append(Rule::StringObjectProxy::CreateObjectProxy(context, nodeValues));
        }
    }
    return list;
}

}  // namespace

GetXmlNodesNodeLogic::GetXmlNodesNodeLogic() = default;
GetXmlNodesNodeLogic::~GetXmlNodesNodeLogic() = default;

bool GetXmlNodesNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    const tag_t context = ContextTagFromHelper(data);
    const UString content =
        XmlContent(data.GetProxyFromInputMap(GetXmlNodesNodeTemplate::GetXmlInputName()));
    const UString identifier = ReadString(data, GetXmlNodesNodeTemplate::GetIdentifierInputName());

    const Extraction extraction = content.empty() ? Extraction() : Extract(content, identifier);
    if (extraction.nodes.empty()) {
        Helper(data).AddWarning(
            Localized("plovdex/no/ind/Table_GetXmlNodesNodeLogic", "Get_Xml_Indentifier_not_found",
                      "The specified identifier does not exist.", "XML > Get Xml Nodes"));
        return Finish(data, false, {}, nullptr);
    }
    Rule::ObjectProxyMap outputs;
    PutOutput(outputs, GetXmlNodesNodeTemplate::GetNodesOutputName(),
              IXmlNodeObjectProxy::CreateCompositeObjectProxy(context, extraction.nodes));
    PutOutput(outputs, GetXmlNodesNodeTemplate::GetDataValueOutputName(),
              DataValueList(context, extraction));
    return Finish(data, true, outputs, nullptr);
}

void RegisterGetXmlNodesNodeLogic() {
    RegisterOnce<GetXmlNodesNodeLogic, GetXmlNodesNodeTemplate>();
}

}  // namespace Zavrel::Table
