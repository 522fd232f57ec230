// The host's own text node kinds, run through the engine with no plug-in loaded: names built
// from a pattern and data (and kept inside the pattern's folder), texts joined, and what each
// says about a bad input.

#include <plovdex_test/CaseNames.hpp>
#include <string>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using FormatNode = Rule::FormatTextNodeTemplate;
using JoinNode = Rule::JoinTextsNodeTemplate;

// Runs the format and join text nodes through the execution fixture and checks the result, the
// messages on the input ports and the log. Format hands a pattern and a value to Run, and the
// execution it returns is read by TextOutput and PortErrors, which the join tests use as well. The
// format cases sit in two tables, one of accepted patterns and one of refused ones, each with a
// suite derived from this fixture.
class TextNodesTest : public ExecutionFixture {
protected:
    Rule::NodeExecution& Format(std::string_view pattern, Rule::ObjectProxy* value) {
        return Run(FormatNode::GetIdentifier(), {{FormatNode::GetPatternInputName(), Text(pattern)},
                                                 {FormatNode::GetValueInputName(), value}});
    }
    // The join tests call this too, so it relies on both node kinds naming their output port
    // alike. A refused run is expected to give null here, not an empty text.
    static const Rule::ObjectProxy* TextOutput(const Rule::NodeExecution& execution) {
        return Output(execution, FormatNode::GetTextOutputName());
    }
    static std::string PortErrors(const Rule::NodeExecution& execution) {
        std::string text;
        // Each error becomes one line of port, colon and text, so comparing the whole string also
        // checks that no second error was reported.
        for (const auto& error : execution.GetHelper()->GetPortValidationErrors()) {
            text += error.port.str() + ": " + error.text.str() + "\n";
        }
        return text;
    }
};

TEST_F(TextNodesTest, TheHostRegistersItsOwnKindsWithoutAPlugin) {
    // With no plug-in loaded, logic can be found just for the kinds the host brings, so the lookup
    // has to agree with the flag in both directions.
    for (const Rule::NodeTemplate& kind : Rule::Templates::NodeKinds()) {
        EXPECT_EQ(Rule::FindNodeLogic(kind.identifier) != nullptr, kind.host_kind) << kind.name;
    }
    EXPECT_TRUE(Rule::Templates::FindNodeKind("FormatText")->host_kind);
    EXPECT_FALSE(Rule::Templates::FindNodeKind("WriteTable")->host_kind);
}

struct FormatCase {
    std::string name;
    std::string pattern;
    // A std::string carries its length, which lets the nul case hold a zero byte in the middle of
    // three.
    std::string value;
    std::string text;
};

class FormatText : public TextNodesTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(FormatText, PutsTheValueInEveryPlaceAndKeepsItInsideThePatternsFolder) {
    const FormatCase& c = GetParam();
    Rule::NodeExecution& execution = Format(c.pattern, Text(c.value));
    ASSERT_TRUE(execution.Succeeded()) << PortErrors(execution);
    const Rule::ObjectProxy* text = TextOutput(execution);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetHostString().str(), c.text);
    // The result must carry the same context tag as the helper of the execution that made it.
    EXPECT_EQ(text->GetContextTag(), execution.GetHelper()->GetTag());
    EXPECT_TRUE(Log().empty());
}

// Only the value's characters are changed, one underscore for each: A/S gives A_S, and the
// two-byte C1 control gives a single underscore. Dots are replaced when they complete a "." or
// ".." component: ".." in out/{}/list.csv becomes __, but in {}.csv it stays, as ...csv is an
// ordinary name. {{{}}} reads as a brace, the value and a brace. Literals are split before a b
// because a hex escape such as \x7f would otherwise take it in as one more digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatText,
    testing::Values(
        FormatCase{"plain", "parts-{}.csv", "Kessler", "parts-Kessler.csv"},
        FormatCase{"every place", "{}/{}-list.csv", "Norda", "Norda/Norda-list.csv"},
        FormatCase{"doubled braces", "{{{}}}.csv", "x", "{x}.csv"},
        FormatCase{"letters beyond ASCII", "{}.csv", "Straße Čep", "Straße Čep.csv"},
        FormatCase{"empty value", "parts-{}.csv", "", "parts-.csv"},
        // An empty value is an ordinary group value: where leaving it out would let
        // the pattern's own characters lead out, it is shown instead.
        FormatCase{"empty value before the root", "{}/list.csv", "", "(empty)/list.csv"},
        FormatCase{"empty value before a backslash", "{}\\list.csv", "", "(empty)\\list.csv"},
        FormatCase{"empty value before the pattern's parent", "{}../x.csv", "", "(empty)../x.csv"},
        FormatCase{"empty value between the pattern's dots", "out/.{}./x.csv", "",
                   "out/.(empty)./x.csv"},
        FormatCase{"empty value before the pattern's folder itself", "{}./x.csv", "",
                   "(empty)./x.csv"},
        FormatCase{"empty value before the pattern's home", "{}~/x.csv", "", "(empty)~/x.csv"},
        FormatCase{"empty value after the pattern's home", "~{}/x.csv", "", "~(empty)/x.csv"},
        FormatCase{"empty value shown in every place", "{}/{}.csv", "", "(empty)/(empty).csv"},
        FormatCase{"slash", "out/{}.csv", "A/S", "out/A_S.csv"},
        FormatCase{"backslash", "out/{}.csv", "A\\S", "out/A_S.csv"},
        FormatCase{"climbing out", "out/{}.csv", "../../etc/passwd", "out/.._.._etc_passwd.csv"},
        FormatCase{"parent folder", "out/{}/list.csv", "..", "out/__/list.csv"},
        FormatCase{"this folder", "out/{}/list.csv", ".", "out/_/list.csv"},
        FormatCase{"dot made a parent with the pattern's", "out/.{}/list.csv", ".",
                   "out/._/list.csv"},
        FormatCase{"dots inside a name", "{}.csv", "..", "...csv"},
        FormatCase{"pattern's own parent kept", "../{}.csv", "x", "../x.csv"},
        FormatCase{"home folder", "{}/list.csv", "~", "_/list.csv"},
        FormatCase{"tilde inside", "{}.csv", "a~b", "a~b.csv"},
        FormatCase{"pattern's home kept", "~/{}.csv", "x", "~/x.csv"},
        FormatCase{"variable", "{}.csv", "$HOME", "_HOME.csv"},
        FormatCase{"control character", "{}.csv", "a\x01z", "a_z.csv"},
        FormatCase{"tab and line feed", "{}.csv", "a\tb\nc", "a_b_c.csv"},
        FormatCase{"nul", "{}.csv", std::string("a\0b", 3), "a_b.csv"},
        FormatCase{"delete", "{}.csv",
                   "a\x7f"
                   "b",
                   "a_b.csv"},
        FormatCase{"next line, a C1 control", "{}.csv",
                   "a\xc2\x85"
                   "b",
                   "a_b.csv"},
        FormatCase{"no-break space is no control", "{}.csv",
                   "a\xc2\xa0"
                   "b",
                   "a\xc2\xa0"
                   "b.csv"}),
    PlovdexTest::NameByName());

TEST_F(TextNodesTest, FormatTextRunsOncePerValueOfAList) {
    Rule::NodeExecution& execution = Format("group-{}.csv", Texts({"Brankov", "Kessler", "a/b"}));
    ASSERT_TRUE(execution.Succeeded()) << PortErrors(execution);
    // The node runs once for each of the three elements, and the outputs come back as a list in
    // input order, not joined into one name.
    EXPECT_EQ(execution.GetRuns().size(), 3u);
    const Rule::ObjectProxy* output = TextOutput(execution);
    ASSERT_NE(output, nullptr);
    // The cast below is unchecked, so the class must be confirmed first.
    ASSERT_TRUE(output->IsKindOf(Rule::CompositeObjectProxy::ThisClassId));
    const auto* list = static_cast<const Rule::CompositeObjectProxy*>(output);
    EXPECT_EQ(Rule::StringObjectProxy::GetStrings(list),
              (UStringVector{"group-Brankov.csv", "group-Kessler.csv", "group-a_b.csv"}));
}

struct PatternProblem {
    std::string name;
    std::string pattern;
    std::string message;
};

class FormatTextRefuses : public TextNodesTest,
                          public testing::WithParamInterface<PatternProblem> {};

TEST_P(FormatTextRefuses, APatternThatCannotNameEachValueApart) {
    // The value is an ordinary text, so a refusal can come only from the pattern.
    Rule::NodeExecution& execution = Format(GetParam().pattern, Text("x"));
    EXPECT_FALSE(execution.Succeeded());
    EXPECT_EQ(TextOutput(execution), nullptr);
    EXPECT_EQ(PortErrors(execution), "Pattern: " + GetParam().message + "\n");
    // The log names the node kind that failed but not the cause, which is reported on the port.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "+++ Failed to calculate node output data from 'Format Text' "
                         "[FormatText]...\n"}));
}

// {{}} stands for a literal pair of braces, so it counts as no place for the value. One proper {}
// does not excuse a stray brace elsewhere: parts-{}{ is refused for its last character, and
// parts-}{}.csv for the closing brace before the place.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTextRefuses,
    testing::Values(
        PatternProblem{"empty", "",
                       "The pattern has no {} for the value; write {} where the value goes."},
        PatternProblem{"no place", "parts.csv",
                       "The pattern has no {} for the value; write {} where the value goes."},
        PatternProblem{"only braces of its own", "{{}}.csv",
                       "The pattern has no {} for the value; write {} where the value goes."},
        PatternProblem{"open brace", "parts-{name.csv",
                       "The pattern has a { without its }; write {} for the value and {{ for a "
                       "brace itself."},
        PatternProblem{"open brace at the end", "parts-{}{",
                       "The pattern has a { without its }; write {} for the value and {{ for a "
                       "brace itself."},
        PatternProblem{"close brace", "parts-}{}.csv",
                       "The pattern has a } without its {; write {} for the value and }} for a "
                       "brace itself."}),
    PlovdexTest::NameByName());

TEST_F(TextNodesTest, AFailureWritesNoLogLineWithCheckingOff) {
    // Has to be in place before Format, which does the run. Level 0 silences the log line only;
    // the execution still counts as failed.
    Diagnostics::CheckingLevelScope off(0);
    Rule::NodeExecution& execution = Format("parts.csv", Text("x"));
    EXPECT_FALSE(execution.Succeeded());
    EXPECT_TRUE(Log().empty());
}

TEST_F(TextNodesTest, JoinTextsJoinsInOrderWithTheSeparator) {
    struct Case {
        UStringVector texts;
        // No value means the separator input is left out altogether; the texts then follow one
        // another directly, a and b giving ab.
        std::optional<std::string> separator;
        std::string joined;
    };
    // A separator goes between neighbours, so n texts get n - 1 of them. Two empty texts with /
    // give /, which shows that empty texts still count as elements. An empty list must still give
    // a text object, an empty one.
    for (const Case& c : {Case{{"Brankov", "Kessler", "Norda"}, ", ", "Brankov, Kessler, Norda"},
                          Case{{"a", "b"}, std::nullopt, "ab"}, Case{{"only"}, "-", "only"},
                          Case{{}, "-", ""}, Case{{"", ""}, "/", "/"}}) {
        Inputs inputs{{JoinNode::GetTextsInputName(), Texts(c.texts)}};
        if (c.separator) inputs.emplace_back(JoinNode::GetSeparatorInputName(), Text(*c.separator));
        Rule::NodeExecution& execution = Run(JoinNode::GetIdentifier(), inputs);
        ASSERT_TRUE(execution.Succeeded()) << PortErrors(execution);
        ASSERT_NE(TextOutput(execution), nullptr);
        EXPECT_EQ(TextOutput(execution)->GetHostString().str(), c.joined);
    }
}

TEST_F(TextNodesTest, JoinTextsSkipsNullElementsAndRefusesOtherObjects) {
    // The text is filled before it is marked null, so ghost in the result would show that the null
    // flag was ignored.
    Rule::ObjectProxy* nothing = Text("ghost");
    nothing->SetNull(true);
    auto* with_null = Rule::Factory::CreateCompositeObjectProxy(nullptr, Rule::Identifier());
    with_null->Set({Text("a"), nothing, Text("b")});
    Rule::NodeExecution& skipped =
        Run(JoinNode::GetIdentifier(), {{JoinNode::GetTextsInputName(), with_null}});
    ASSERT_TRUE(skipped.Succeeded());
    EXPECT_EQ(TextOutput(skipped)->GetHostString(), "ab");

    auto* mixed = Rule::Factory::CreateCompositeObjectProxy(nullptr, Rule::Identifier());
    // One element of another kind is enough to refuse the whole list; the text before it yields no
    // partial result.
    mixed->Set({Text("a"), Rule::IntegerObjectProxy::CreateObjectProxy(0, 7)});
    Rule::NodeExecution& refused =
        Run(JoinNode::GetIdentifier(), {{JoinNode::GetTextsInputName(), mixed}});
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_EQ(TextOutput(refused), nullptr);
    EXPECT_EQ(PortErrors(refused), "Texts: Every element of the list must be a text.\n");
    // Both runs happened in this test, but the log holds a line for the refused one alone:
    // skipping a null is not a failure.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "+++ Failed to calculate node output data from 'Join Texts' "
                         "[JoinTexts]...\n"}));
}

}  // namespace
}  // namespace EngineTest
