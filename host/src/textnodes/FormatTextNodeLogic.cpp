/*
 * Computes a text by putting one input value into the places of a pattern. A run reads and parses
 * the pattern first, and reads the value and fills the pattern only when parsing found no problem.
 * A problem becomes a message on the pattern's port and ends the run as failed, without output.
 */
#include "FormatTextNodeLogic.hpp"

#include <zavrel/rule/Templates.hpp>

#include "TextNodeSupport.hpp"
#include "TextPattern.hpp"

namespace Zavrel::TextNodes {
namespace {

using Node = Rule::FormatTextNodeTemplate;

constexpr const char* kSource = "host/src/textnodes/FormatTextNodeLogic";

const Message& MessageFor(TextPattern::Problem problem) {
    // Static, so that the reference handed back stays valid after the call.
    static const Message kNoPlace =
        Message("Rule::FormatTextNodeLogic::PatternWithoutPlace",
                "The pattern has no {} for the value; write {} where the value goes.",
                "Rule -> FormatTextNodeLogic -> PatternWithoutPlace");
    static const Message kUnmatchedOpen = Message(
        "Rule::FormatTextNodeLogic::UnmatchedOpenBrace",
        "The pattern has a { without its }; write {} for the value and {{ for a brace itself.",
        "Rule -> FormatTextNodeLogic -> UnmatchedOpenBrace");
    static const Message kUnmatchedClose = Message(
        "Rule::FormatTextNodeLogic::UnmatchedCloseBrace",
        "The pattern has a } without its {; write {} for the value and }} for a brace itself.",
        "Rule -> FormatTextNodeLogic -> UnmatchedCloseBrace");
    switch (problem) {
        case TextPattern::Problem::UnmatchedOpen:
            return kUnmatchedOpen;
        case TextPattern::Problem::UnmatchedClose:
            return kUnmatchedClose;
        // None shares this branch to complete the switch; CalculateNodeOutputs asks for a message
        // only when there is a problem.
        case TextPattern::Problem::NoPlace:
        case TextPattern::Problem::None:
            break;
    }
    return kNoPlace;
}

}  // namespace

bool FormatTextNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    // A port that holds nothing reads as the empty text, which has no place, so it ends in NoPlace
    // like any text without "{}".
    const UString pattern_text = ReadText(data, Node::GetPatternInputName());
    TextPattern::Problem problem = TextPattern::Problem::None;
    const TextPattern pattern = TextPattern::Parse(pattern_text.view(), problem);
    if (problem != TextPattern::Problem::None) {
        // Without a place every value would give the same text: files named from it would
        // overwrite each other.
        ReportOnPort(data, kSource, Node::GetPatternInputName(), MessageFor(problem));
        return FinishFailed(Node::GetIdentifier());
    }
    // An empty value is no failure: "a{}b" then gives "ab".
    const UString value = ReadText(data, Node::GetValueInputName());
    return FinishWithText(data, Node::GetTextOutputName(),
                          UString(std::string_view(pattern.Fill(value.view()))));
}

}  // namespace Zavrel::TextNodes
