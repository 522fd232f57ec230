/*
 * Concatenates the texts of a list input with a separator between neighbours. One pass over the
 * list appends to a single string, which is handed out only after the whole list has been read.
 */
#include "JoinTextsNodeLogic.hpp"

#include <zavrel/rule/Templates.hpp>

#include "TextNodeSupport.hpp"

namespace Zavrel::TextNodes {
namespace {

using Node = Rule::JoinTextsNodeTemplate;

constexpr const char* kSource = "host/src/textnodes/JoinTextsNodeLogic";

const Message kElementNotText =
    Message("Rule::JoinTextsNodeLogic::ElementNotText", "Every element of the list must be a text.",
            "Rule -> JoinTextsNodeLogic -> ElementNotText");

}  // namespace

bool JoinTextsNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    const UString separator = ReadText(data, Node::GetSeparatorInputName());
    UString joined;
    // A flag rather than a test for an empty result, because an empty first text still counts: ""
    // and "a" joined with "," give ",a".
    bool first = true;
    // Without a list the loop is passed over and the run succeeds with the empty text.
    if (const Rule::CompositeObjectProxy* texts =
            data.GetCompositeProxyFromInputMap(Node::GetTextsInputName())) {
        for (const Rule::ObjectProxy* element : texts->Elements()) {
            // Elements that stand for nothing are skipped, as every list reader does.
            if (element == nullptr || element->IsNull()) continue;
            if (element->GetValueKind() != Rule::ObjectProxy::ValueKind::String) {
                // The first element of another kind ends the run, and what was joined so far is
                // discarded.
                ReportOnPort(data, kSource, Node::GetTextsInputName(), kElementNotText);
                return FinishFailed(Node::GetIdentifier());
            }
            if (!first) joined.append(separator.view());
            joined.append(element->GetHostString().view());
            first = false;
        }
    }
    return FinishWithText(data, Node::GetTextOutputName(), joined);
}

}  // namespace Zavrel::TextNodes
