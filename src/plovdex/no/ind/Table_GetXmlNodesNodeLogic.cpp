#include <algorithm>
#include <cstddef>
#include <iterator>
#include <plovdex/no/ind/Table_GetXmlNodesNodeLogic.hpp>
#include <plovdex/no/ind/Table_IXmlDocumentObjectProxy.hpp>
#include <plovdex/no/ind/Table_IXmlNodeObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_XmlContent.hpp>
#include <plovdex/no/ind/Table_XmlDocumentObjectProxy.hpp>
#include <plovdex/no/ind/Table_XmlNodeObjectProxy.hpp>
#include <plovdex/no/ind/Table_XmlParserContext.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>
#include <zavrel/system/Parallel.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

/// The text values of a run of the selected nodes, node by node.
struct TextValues {
    UStringVector values;
    /// Where the values of each node end in `values`.
    std::vector<std::size_t, Memory::SMAlloc<std::size_t>> ends;
};

/// What the selection makes, node by node in selection order: the Nodes list, with one XML
/// Node object per node (the list is made with the first of them), and the text values of
/// every node, one run of nodes after the other.
struct Extraction {
    explicit Extraction(tag_t context) : context(context) {}

    tag_t context;
    Rule::CompositeObjectProxy* nodes = nullptr;
    std::vector<TextValues, Memory::SMAlloc<TextValues>> texts;
};

bool IsControlBlank(char c) { return c >= 8 && c <= 13; }

// A printable ASCII character other than the space: no trim or replacement of blanks starts
// or stops at one.
bool IsPlainEnd(char c) { return c > ' ' && c < 0x7F; }

// Runs of code units 8 to 13 at either end become spaces, then go with the trim. Those units are
// single bytes in UTF-8, and no byte of a longer character is one of them.
UString NormalisedText(std::string_view content) {
    // Most texts have nothing to take off either end, and are taken as they are.
    if (!content.empty() && IsPlainEnd(content.front()) && IsPlainEnd(content.back())) {
        return UString(content);
    }
    const UString trimmed = UString(content).trim();
    if (trimmed.empty()) return trimmed;
    std::string text = trimmed.str();
    for (auto c = text.begin(); c != text.end() && IsControlBlank(*c); ++c) *c = ' ';
    for (auto c = text.rbegin(); c != text.rend() && IsControlBlank(*c); ++c) *c = ' ';
    return UString(text).trim();
}

// The non-empty values of the node's direct text children; other children are not entered.
void AppendTextValues(QELXML_node_t node, TextValues& texts) {
    for (QELXML_node_t child = pvtbl_qelxml->first_child(node); child != nullptr;
         child = pvtbl_qelxml->next_sibling(child)) {
        if (pvtbl_qelxml->node_type(child) != QELXML_TEXT_NODE) continue;
        const char* content = pvtbl_qelxml->node_content(child);
        UString value = NormalisedText(content != nullptr ? content : "");
        if (!value.empty()) texts.values.push_back(std::move(value));
    }
    texts.ends.push_back(texts.values.size());
}

// The values of the set's nodes, made for runs of them at once on the host's threads: each run
// reads only its own nodes of the document, which nothing changes meanwhile.
void AppendTextValues(QELXML_node_set_t set, int size, Extraction& extraction) {
    constexpr std::size_t kSmallestRun = 4096;
    const auto count = static_cast<std::size_t>(size);
    const std::size_t run = System::Parallel::RangeSize(count, kSmallestRun);
    extraction.texts.resize((count + run - 1) / run);
    // Room for the values is made here rather than on the threads, in the memory of the
    // thread that frees it once the values are in their objects.
    for (std::size_t k = 0; k < extraction.texts.size(); ++k) {
        const std::size_t nodes = std::min(count, (k + 1) * run) - k * run;
        extraction.texts[k].values.reserve(nodes);
        extraction.texts[k].ends.reserve(nodes);
    }
    System::Parallel::For(extraction.texts.size(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            TextValues& texts = extraction.texts[k];
            const std::size_t last = std::min(count, (k + 1) * run);
            for (std::size_t i = k * run; i < last; ++i) {
                AppendTextValues(pvtbl_qelxml->node_set_item(set, static_cast<int>(i)), texts);
            }
        }
    });
}

// The node's XML Node object holds the node as part of its document, and makes its XML when
// first asked for.
void Record(const SharedXmlDocument& document, QELXML_node_t node, Extraction& extraction) {
    XmlContent xml(document, node);
    // A namespace node lives only as long as its node set: its XML is made while it is there.
    if (pvtbl_qelxml->node_type(node) == QELXML_NAMESPACE_NODE) (void)xml.Text();
    if (extraction.nodes == nullptr) {
        extraction.nodes = IXmlNodeObjectProxy::CreateCompositeObjectProxy(
            extraction.context, IXmlNodeObjectProxy::ValueVector());
    }
    extraction.nodes->Append(
        IXmlNodeObjectProxy::CreateObjectProxy(extraction.context, std::move(xml)));
}

// Selects from the parsed document of the content, as it is kept with the content: a document
// read from a file is selected from without parsing its text again.
void Extract(const XmlContent& content, const UString& identifier, Extraction& extraction) {
    const SharedXmlDocument document = content.Document();
    if (document == nullptr) return;
    QELXML_init();
    QELXML_node_t root = document->Root();
    if (root == nullptr) return;
    const XmlNodeSet set(pvtbl_qelxml->select_nodes(root, identifier.utf8_str()));
    if (set != nullptr) {
        const int size = pvtbl_qelxml->node_set_size(set.get());
        AppendTextValues(set.get(), size, extraction);
        for (int i = 0; i < size; ++i) {
            Record(document, pvtbl_qelxml->node_set_item(set.get(), i), extraction);
        }
    } else if (identifier == pvtbl_qelxml->node_name(root)) {
        Record(document, root, extraction);
        AppendTextValues(root, extraction.texts.emplace_back());
    }
}

// The Xml input's content: the one its object holds where the object answers its own text,
// else its text read from the content property. `read` keeps such a text.
const XmlContent& ContentOf(Rule::ObjectProxy* xml, XmlContent& read) {
    if (xml == nullptr) return read;
    if (xml->GetIdentifier() == XmlDocumentObjectProxyTemplate::GetIdentifier()) {
        if (const XmlContent* held = HeldContent<XmlDocumentObjectProxy>(xml)) return *held;
        read = XmlContent(IXmlDocumentObjectProxy::GetXmlContentValueFromProxy(xml));
    } else if (xml->GetIdentifier() == XmlNodeObjectProxyTemplate::GetIdentifier()) {
        if (const XmlContent* held = HeldContent<XmlNodeObjectProxy>(xml)) return *held;
        read = XmlContent(IXmlNodeObjectProxy::GetContentValueFromProxy(xml));
    }
    return read;
}

// One entry per node that has values: a single string object for one, a string list for more.
Rule::CompositeObjectProxy* DataValueList(Extraction& extraction) {
    Rule::CompositeObjectProxy* list =
        Rule::StringObjectProxy::CreateObjectProxy(extraction.context, UStringVector());
    for (TextValues& texts : extraction.texts) {
        std::size_t begin = 0;
        for (const std::size_t end : texts.ends) {
            if (end - begin == 1) {
                list->Append(Rule::StringObjectProxy::CreateObjectProxy(
                    extraction.context, std::move(texts.values[begin])));
            } else if (end - begin > 1) {
                const auto first = texts.values.begin() + static_cast<std::ptrdiff_t>(begin);
                const auto last = texts.values.begin() + static_cast<std::ptrdiff_t>(end);
                list->Append(Rule::StringObjectProxy::CreateObjectProxy(
                    extraction.context,
                    UStringVector(std::make_move_iterator(first), std::make_move_iterator(last))));
            }
            begin = end;
        }
        // A run's texts are in the list now.
        texts = TextValues();
    }
    return list;
}

}  // namespace

GetXmlNodesNodeLogic::GetXmlNodesNodeLogic() = default;
GetXmlNodesNodeLogic::~GetXmlNodesNodeLogic() = default;

bool GetXmlNodesNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    const tag_t context = ContextTagFromHelper(data);
    XmlContent read;
    const XmlContent& content =
        ContentOf(data.GetProxyFromInputMap(GetXmlNodesNodeTemplate::GetXmlInputName()), read);
    const UString identifier = ReadString(data, GetXmlNodesNodeTemplate::GetIdentifierInputName());

    Extraction extraction(context);
    if (!content.IsEmpty()) Extract(content, identifier, extraction);
    if (extraction.nodes == nullptr) {
        Helper(data).AddWarning(
            Localized("plovdex/no/ind/Table_GetXmlNodesNodeLogic", "Get_Xml_Indentifier_not_found",
                      "The specified identifier does not exist.", "XML > Get Xml Nodes"));
        return Finish(data, false, {}, nullptr);
    }
    Rule::ObjectProxyMap outputs;
    PutOutput(outputs, GetXmlNodesNodeTemplate::GetNodesOutputName(), extraction.nodes);
    PutOutput(outputs, GetXmlNodesNodeTemplate::GetDataValueOutputName(),
              DataValueList(extraction));
    return Finish(data, true, outputs, nullptr);
}

void RegisterGetXmlNodesNodeLogic() {
    RegisterOnce<GetXmlNodesNodeLogic, GetXmlNodesNodeTemplate>();
}

}  // namespace Zavrel::Table
