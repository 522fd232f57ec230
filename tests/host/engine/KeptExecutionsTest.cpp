// Executions the engine keeps between runs: taken back as the same execution with the same
// objects under the same key only, and let go (their objects released) when replaced,
// forgotten or cleared.

#include <functional>
#include <memory>
#include <vector>
#include <zavrel/om/Object.hpp>
#include <zavrel/rule/KeptExecutions.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using FormatNode = Rule::FormatTextNodeTemplate;

class KeptExecutionsTest : public ExecutionFixture {
protected:
    // A Format Text execution that ran, and the text it made.
    std::unique_ptr<Rule::NodeExecution> Formatted(std::string_view value,
                                                   Rule::ObjectProxy*& made) {
        Rule::ObjectScope scope;  // what the execution does not retain goes now
        auto execution = std::make_unique<Rule::NodeExecution>(FormatNode::GetIdentifier());
        execution->SetInput(FormatNode::GetPatternInputName(), Text("file-{}.csv"));
        execution->SetInput(FormatNode::GetValueInputName(), Text(value));
        EXPECT_TRUE(Rule::ExecuteNode(*execution));
        made = Output(*execution, FormatNode::GetTextOutputName());
        return execution;
    }
};

TEST_F(KeptExecutionsTest, GivesBackTheSameExecutionAndObjectsUnderItsKeyOnly) {
    Rule::KeptExecutions kept;
    Rule::ObjectProxy* made = nullptr;
    Rule::NodeExecution* execution = kept.Keep("names", "key-1", Formatted("a", made));
    EXPECT_EQ(kept.Find("names", "key-1"), execution);
    EXPECT_EQ(Output(*kept.Find("names", "key-1"), FormatNode::GetTextOutputName()), made);
    EXPECT_EQ(kept.Find("names", "key-2"), nullptr);
    EXPECT_EQ(kept.Find("other", "key-1"), nullptr);
}

TEST_F(KeptExecutionsTest, LetsTheObjectsGoWhenReplacedForgottenOrCleared) {
    const std::size_t before = OM::LiveObjectCount();
    const std::vector<std::function<void(Rule::KeptExecutions&)>> endings = {
        [](Rule::KeptExecutions& kept) {
            const Rule::ObjectScope scope;
            kept.Keep("names", "key-2",
                      std::make_unique<Rule::NodeExecution>(FormatNode::GetIdentifier()));
        },
        [](Rule::KeptExecutions& kept) { kept.Forget("names"); },
        [](Rule::KeptExecutions& kept) {
            kept.KeepOnly([](const std::string& name) { return name != "names"; });
        },
        [](Rule::KeptExecutions& kept) { kept.Clear(); },
    };
    for (std::size_t i = 0; i < endings.size(); ++i) {
        Rule::KeptExecutions kept;
        Rule::ObjectProxy* made = nullptr;
        kept.Keep("names", "key-1", Formatted("a", made));
        made->Retain();  // to see it let go
        ASSERT_GT(made->RefCount(), 1u) << i;
        endings[i](kept);
        EXPECT_EQ(made->RefCount(), 1u) << i << ": only the test holds it now";
        EXPECT_EQ(kept.Find("names", "key-1"), nullptr) << i;
        made->Release();
        kept.Clear();
        EXPECT_EQ(OM::LiveObjectCount(), before) << i;
    }
}

}  // namespace
}  // namespace EngineTest
