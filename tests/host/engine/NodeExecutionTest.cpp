// ExecuteNode with small node logics defined here: single and per-element runs, unequal lists,
// failures, messages, reclamation of temporaries.

#include <stdexcept>
#include <zavrel/rule/ISingularNodeLogic.hpp>
#include <zavrel/rule/NodeExecution.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using FilterNode = Table::ConstructFilterNodeTemplate;
using ApplyNode = Table::ApplyFilterNodeTemplate;
using StringTemplate = Rule::StringObjectProxyTemplate;

// An absent port reads as "-", which keeps it apart from a port holding an empty text when the
// joined result is checked.
UString ReadText(const Rule::NodeSingularExecutionData& data, const UString& port) {
    const Rule::ObjectProxy* object = data.GetProxyFromInputMap(port);
    return object != nullptr
               ? object->GetStringProperty(StringTemplate::GetValuePropertyAttributeName())
               : UString("-");
}

// Joins Column, Operator and Value into one text on its Filter port. Column texts steer it:
// "throw" raises, "fail" reports and fails, "quiet" succeeds without an object, "litter" makes
// temporaries it does not hand out.
class JoinLogic final : public Rule::ISingularNodeLogic {
public:
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override {
        const UString column = ReadText(data, FilterNode::GetColumnInputName());
        // Left uncaught on purpose: ExecuteNode has to turn it into the execution's failure text.
        if (column == "throw") throw std::runtime_error("boom");
        if (column == "fail") {
            // Both messages are recorded before the false return and no output is added, so a test
            // can tell a node's own failure from one raised by the host.
            data.GetHelper()->AddWarning("a warning");
            data.GetHelper()->AddPortValidationError(FilterNode::GetColumnInputName(),
                                                     "bad column");
            return false;
        }
        Rule::ObjectProxyMap outputs;
        // Does not return: the join below still runs, so one kept output stands beside fifty
        // objects that nothing refers to.
        if (column == "litter") {
            for (int i = 0; i < 50; ++i) Rule::StringObjectProxy::CreateObjectProxy(0, "litter");
        }
        // For "quiet" the map stays empty but is still handed to AddOutput, and the run returns
        // true.
        if (!(column == "quiet")) {
            UString joined = column;
            joined.append(ReadText(data, FilterNode::GetOperatorInputName()));
            joined.append(ReadText(data, FilterNode::GetValueInputName()));
            // The helper's tag becomes the context tag of the joined text, which ties the output
            // to its execution.
            outputs[FilterNode::GetFilterOutputName()] =
                Rule::StringObjectProxy::CreateObjectProxy(data.GetHelper()->GetTag(), joined);
        }
        data.AddOutput(outputs);
        return true;
    }
};

// Counts what reached its list port Filter, as Indicies.
class CountLogic final : public Rule::ISingularNodeLogic {
public:
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override {
        const Rule::CompositeObjectProxy* list =
            data.GetCompositeProxyFromInputMap(ApplyNode::GetFilterInputName());
        // -1 marks a port without a list, so it cannot be mistaken for an empty list, which counts
        // 0.
        const int count = list != nullptr ? static_cast<int>(list->Count()) : -1;
        Rule::ObjectProxyMap outputs;
        outputs[ApplyNode::GetIndiciesOutputName()] =
            Rule::IntegerObjectProxy::CreateObjectProxy(0, count);
        data.AddOutput(outputs);
        return true;
    }
};

// Refuses objects that stand for nothing, on the Get Cell kind.
class NullRefusingLogic final : public Rule::ISingularNodeLogic {
public:
    // The host asks this before running the logic, so a null-flagged input fails the execution
    // with no run recorded.
    bool CanProcessNullInput() const override { return false; }
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override {
        data.AddOutput({});
        return true;
    }
};

// Not a singular logic: the host has no way to run it (on the Get Row kind).
class PlainLogic final : public Rule::INodeLogic {};

class ExecutionTest : public ExecutionFixture {
protected:
    // Fills the three ports of the join kind; a null argument leaves its port empty, and a list
    // makes the logic run once per element.
    Rule::NodeExecution& RunJoin(Rule::ObjectProxy* column, Rule::ObjectProxy* op,
                                 Rule::ObjectProxy* value) {
        return Run(FilterNode::GetIdentifier(), {{FilterNode::GetColumnInputName(), column},
                                                 {FilterNode::GetOperatorInputName(), op},
                                                 {FilterNode::GetValueInputName(), value}});
    }
    // Meant for executions that were given a list, because only then is the output a gathered
    // list; single inputs give a plain text object, which must not be cast like this.
    static UStringVector OutputTexts(const Rule::NodeExecution& execution) {
        auto* list = static_cast<Rule::CompositeObjectProxy*>(
            Output(execution, FilterNode::GetFilterOutputName()));
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(list->IsKindOf(Rule::CompositeObjectProxy::ThisClassId));
        return Rule::StringObjectProxy::GetStrings(list);
    }
    // Gives one flag per run in run order, so a test can see which element failed.
    static std::vector<bool> Results(const Rule::NodeExecution& execution) {
        std::vector<bool> results;
        for (const auto& run : execution.GetRuns()) results.push_back(run.result);
        return results;
    }

    // The registrars are fixture members, so the logics are in place before a test body starts. No
    // logic is given to the GroupBy kind, and AnExecutionThatCannotRunFails depends on that.
    Rule::NodeLogicRegistrar m_join{FilterNode::GetIdentifier(), new JoinLogic()};
    Rule::NodeLogicRegistrar m_count{ApplyNode::GetIdentifier(), new CountLogic()};
    Rule::NodeLogicRegistrar m_null{Table::GetCellNodeTemplate::GetIdentifier(),
                                    new NullRefusingLogic()};
    Rule::NodeLogicRegistrar m_plain{Table::GetRowNodeTemplate::GetIdentifier(), new PlainLogic()};
};

TEST_F(ExecutionTest, SingleInputsRunOnceAndKeepTheRunsOutputs) {
    Rule::NodeExecution& execution = RunJoin(Text("a"), Text("="), Text("1"));
    ASSERT_TRUE(execution.Succeeded()) << execution.GetFailure();
    ASSERT_EQ(execution.GetRuns().size(), 1u);
    EXPECT_TRUE(execution.GetRuns()[0].output_added);
    Rule::ObjectProxy* filter = Output(execution, FilterNode::GetFilterOutputName());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetHostString(), "a=1");
    // The logic passed the helper's tag as context, and the host must not change it when it keeps
    // the output.
    EXPECT_EQ(filter->GetContextTag(), execution.GetHelper()->GetTag());
}

TEST_F(ExecutionTest, ListsOnSinglePortsRunOncePerElementAndAdvanceTogether) {
    // The single "=" is reused for all three runs while both lists move on together, so the second
    // run joins b, = and 2.
    Rule::NodeExecution& execution =
        RunJoin(Texts({"a", "b", "c"}), Text("="), Texts({"1", "2", "3"}));
    ASSERT_TRUE(execution.Succeeded()) << execution.GetFailure();
    EXPECT_EQ(execution.GetRuns().size(), 3u);
    EXPECT_EQ(OutputTexts(execution), (UStringVector{"a=1", "b=2", "c=3"}));
    EXPECT_EQ(Output(execution, FilterNode::GetFilterOutputName())->GetIdentifier(),
              StringTemplate::GetIdentifier())
        << "a gathered list has the type of its objects";
}

// Four elements make four runs. Only "a" and "c" hand out an object, so the gathered list has two
// entries and its positions no longer match those of the input. The failing third run does not
// stop the fourth, yet it makes the whole execution fail.
TEST_F(ExecutionTest, RunsWithoutAnObjectAddNothingToTheGatheredList) {
    Rule::NodeExecution& execution =
        RunJoin(Texts({"a", "quiet", "fail", "c"}), Text("="), Text("!"));
    EXPECT_FALSE(execution.Succeeded());
    EXPECT_EQ(Results(execution), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(OutputTexts(execution), (UStringVector{"a=!", "c=!"}));
}

// With no runs there is still an output list, and with no object in it to take a type from, the
// list falls back on the type declared by the port.
TEST_F(ExecutionTest, AnEmptyListRunsNothingAndGivesEmptyLists) {
    Rule::NodeExecution& execution = RunJoin(Texts({}), Text("="), Text("1"));
    EXPECT_TRUE(execution.Succeeded());
    EXPECT_TRUE(execution.GetRuns().empty());
    EXPECT_TRUE(OutputTexts(execution).empty());
    EXPECT_EQ(Output(execution, FilterNode::GetFilterOutputName())->GetIdentifier(),
              Table::TableFilterObjectProxyTemplate::GetIdentifier())
        << "an empty gathered list has the type its port declares";
}

// The lists have 3 and 2 objects. The single Operator is no mismatch, since one object serves all
// runs. The lengths are compared before anything runs, hence no runs are recorded.
TEST_F(ExecutionTest, ListsOfUnequalLengthFailNamingBothPorts) {
    Rule::NodeExecution& execution = RunJoin(Texts({"a", "b", "c"}), Text("="), Texts({"1", "2"}));
    EXPECT_FALSE(execution.Succeeded());
    EXPECT_TRUE(execution.GetRuns().empty());
    EXPECT_NE(execution.GetFailure().find("'Column' (3 objects)"), std::string::npos)
        << execution.GetFailure();
    EXPECT_NE(execution.GetFailure().find("'Value' (2 objects)"), std::string::npos)
        << execution.GetFailure();
}

TEST_F(ExecutionTest, AnExceptionInsideANodeBecomesAFailureAndALogLine) {
    // Counted before the inputs are made, so they are part of the 7 below: the list and its two
    // elements make 3, the other two texts 2, and the helper and the object of the first run 1
    // each.
    const std::size_t before = OM::LiveObjectCount();
    Rule::NodeExecution& execution = RunJoin(Texts({"a", "throw"}), Text("="), Text("1"));
    EXPECT_FALSE(execution.Succeeded());
    EXPECT_EQ(execution.GetFailure(), "boom");
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], "+++ 'Construct Filter' [ConstructFilter] raised: boom\n");
    // The first element had already produced its object, but an exception leaves no partial
    // outputs on the execution.
    EXPECT_TRUE(execution.GetOutputs().empty());
    // Left: the inputs (a list of two and two texts), the helper and the first run's object.
    EXPECT_EQ(OM::LiveObjectCount(), before + 7);
}

TEST_F(ExecutionTest, MessagesOfTheNodeStayWithTheExecution) {
    Rule::NodeExecution& execution = RunJoin(Text("fail"), Text("="), Text("1"));
    EXPECT_FALSE(execution.Succeeded());
    // Returning false is the node's own verdict, so the failure text, which is for errors the host
    // finds, stays empty.
    EXPECT_TRUE(execution.GetFailure().empty()) << "a node's own failure is no host failure";
    EXPECT_FALSE(execution.GetRuns()[0].output_added);
    const Rule::NodeExecutionHelper& helper = *execution.GetHelper();
    EXPECT_EQ(helper.GetWarnings(), std::vector<UString>{"a warning"});
    ASSERT_EQ(helper.GetPortValidationErrors().size(), 1u);
    EXPECT_EQ(helper.GetPortValidationErrors()[0].port, FilterNode::GetColumnInputName());
    EXPECT_EQ(helper.GetPortValidationErrors()[0].text, "bad column");
}

TEST_F(ExecutionTest, TemporariesOfARunAreReclaimedAndOutputsKept) {
    // Without reclamation the count below would be 55 higher than this one, not 5: three inputs,
    // the helper, one output and the fifty temporaries.
    const std::size_t before = OM::LiveObjectCount();
    Rule::NodeExecution& execution = RunJoin(Text("litter"), Text("="), Text("1"));
    ASSERT_TRUE(execution.Succeeded());
    // Three inputs, the helper and the one output: the fifty temporaries are gone.
    EXPECT_EQ(OM::LiveObjectCount(), before + 5);
}

TEST_F(ExecutionTest, AnOptionalPortLeftEmptyIsAbsentAndAListPortTakesASingleObject) {
    // A null Value leaves the port empty, so ReadText supplies "-" and the join gives "a=-".
    Rule::NodeExecution& missing = RunJoin(Text("a"), Text("="), nullptr);
    EXPECT_EQ(Output(missing, FilterNode::GetFilterOutputName())->GetHostString(), "a=-");

    // The logic would report -1 had the single object not been wrapped in a list; 1 shows that it
    // was.
    Rule::NodeExecution& single =
        Run(ApplyNode::GetIdentifier(), {{ApplyNode::GetFilterInputName(), Text("f")}});
    ASSERT_TRUE(single.Succeeded()) << single.GetFailure();
    EXPECT_EQ(Output(single, ApplyNode::GetIndiciesOutputName())->GetHostInteger(), 1)
        << "one object on a list port is a list of one";
}

TEST_F(ExecutionTest, AnExecutionThatCannotRunFails) {
    Rule::NodeExecution never(FilterNode::GetIdentifier());
    EXPECT_FALSE(never.Succeeded()) << "not executed yet";

    // Its kind is known, so the execution can be built; it fails only on running, when no logic is
    // found for it.
    Rule::NodeExecution& unregistered = Run(Table::GroupByNodeTemplate::GetIdentifier(), {});
    EXPECT_FALSE(unregistered.Succeeded());
    EXPECT_EQ(unregistered.GetFailure(), "no node logic is registered for 'GroupBy'");

    // These mistakes are refused at once by an exception instead of a failed execution: an empty
    // identifier, a port the kind does not have, and an output port used as an input.
    EXPECT_THROW(Rule::NodeExecution{Rule::Identifier{}}, std::invalid_argument);
    EXPECT_THROW(never.SetInput("NoSuchPort", Text("x")), std::invalid_argument);
    EXPECT_THROW(never.SetInput(FilterNode::GetFilterOutputName(), Text("x")),
                 std::invalid_argument);
}

TEST_F(ExecutionTest, InputsAreHeldByTheExecutionAndReplacedOrClearedByPort) {
    Rule::NodeExecution execution(FilterNode::GetIdentifier());
    {
        // The scope closes before the inputs are looked at, so the surviving text is held by the
        // execution alone.
        Rule::ObjectScope scope;
        execution.SetInput(FilterNode::GetColumnInputName(), Text("first"));
        execution.SetInput(FilterNode::GetColumnInputName(), Text("second"));
        execution.SetInput(FilterNode::GetValueInputName(), Text("gone"));
        // Null removes the input again. Column was set twice but counts once, so one input remains
        // and it is the second text.
        execution.SetInput(FilterNode::GetValueInputName(), nullptr);
    }
    ASSERT_EQ(execution.GetInputs().size(), 1u);
    EXPECT_EQ(execution.GetInputs().begin()->second->GetHostString(), "second");
}

TEST_F(ExecutionTest, ExecutingAgainStartsAfresh) {
    Rule::NodeExecution& execution = RunJoin(Text("fail"), Text("="), Text("1"));
    ASSERT_FALSE(execution.Succeeded());
    // Only Column is replaced. Operator and Value stay from the first execution, which is why the
    // second one gives "b=1".
    execution.SetInput(FilterNode::GetColumnInputName(), Text("b"));
    EXPECT_TRUE(Rule::ExecuteNode(execution)) << execution.GetFailure();
    // One run rather than two: runs, warnings and port errors of the first execution are dropped
    // before the second starts.
    EXPECT_EQ(execution.GetRuns().size(), 1u);
    EXPECT_TRUE(execution.GetHelper()->GetWarnings().empty());
    EXPECT_TRUE(execution.GetHelper()->GetPortValidationErrors().empty());
    EXPECT_EQ(Output(execution, FilterNode::GetFilterOutputName())->GetHostString(), "b=1");
}

TEST_F(ExecutionTest, TheHostsHooksFailWhatTheLogicCannotTake) {
    Rule::ObjectProxy* standin =
        (new NoteObject())->OnCreateWithTag(TableTemplate::GetIdentifier(), 0);
    Rule::NodeExecution& refused =
        Run(Table::GetCellNodeTemplate::GetIdentifier(),
            {{Table::GetCellNodeTemplate::GetTableInputName(), standin}});
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_TRUE(refused.GetRuns().empty());
    EXPECT_EQ(refused.GetFailure(), "the object on the port 'Table' stands for nothing");

    // Needs no inputs: a logic that is not singular is reported as impossible to execute even
    // though it is registered.
    Rule::NodeExecution& plain = Run(Table::GetRowNodeTemplate::GetIdentifier(), {});
    EXPECT_FALSE(plain.Succeeded());
    EXPECT_EQ(plain.GetFailure(), "the node logic of 'GetRow' has no way to execute");
}

}  // namespace
}  // namespace EngineTest
