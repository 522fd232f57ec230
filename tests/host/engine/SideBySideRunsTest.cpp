// Per-element runs that go side by side on the host's threads: what they say and give must
// read as after the runs one by one, and a run that raises ends the execution as it would then.

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <zavrel/rule/ISingularNodeLogic.hpp>
#include <zavrel/rule/NodeExecution.hpp>
#include <zavrel/system/Parallel.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using WriteNode = Table::WriteTableNodeTemplate;
using StringTemplate = Rule::StringObjectProxyTemplate;

// Steered by its File texts ("<word> <run number>"): "fail..." reports on the port, writes a log
// line and fails; "throw..." raises; "wait" waits a while for another run to begin; anything else
// succeeds.
class SteeredLogic final : public Rule::ISingularNodeLogic {
public:
    explicit SteeredLogic(bool side_by_side) : m_side_by_side(side_by_side) {}

    bool RunsGoSideBySide(const Rule::RunInputs& /*runs*/) const override { return m_side_by_side; }

    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override {
        const std::string text =
            data.GetProxyFromInputMap(WriteNode::GetFileInputName())
                ->GetStringProperty(StringTemplate::GetValuePropertyAttributeName())
                .str();
        m_begun.fetch_add(1);
        // Later runs are done sooner, so that runs that go at once end out of their order.
        if (const std::size_t space = text.find(' '); space != std::string::npos) {
            const int number = std::stoi(text.substr(space + 1));
            std::this_thread::sleep_for(std::chrono::microseconds(200 * (40 - number)));
        }
        if (text == "wait") {
            const auto until = std::chrono::steady_clock::now() + m_wait;
            while (m_begun.load() < 2 && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            m_overlapped = m_begun.load() >= 2;
        }
        if (text.rfind("throw", 0) == 0) throw std::runtime_error(text);
        if (text.rfind("fail", 0) == 0) {
            data.GetHelper()->AddWarning(UString(text + " warned"));
            data.GetHelper()->AddPortValidationError(WriteNode::GetFileInputName(), UString(text));
            ERROR_lprintf("log of %s\n", text.c_str());
            return false;
        }
        data.AddOutput({});
        return true;
    }

    std::chrono::milliseconds m_wait{0};
    std::atomic<int> m_begun{0};
    std::atomic<bool> m_overlapped{false};

private:
    const bool m_side_by_side;
};

// What an execution gave and said, to compare one with another.
struct Outcome {
    bool succeeded = false;
    std::string failure;
    std::vector<bool> results;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;  // "port: text"
    std::vector<std::string> log;

    bool operator==(const Outcome&) const = default;
};

class SideBySideRunsTest : public ExecutionFixture {
protected:
    void TearDown() override {
        System::Parallel::SetThreads(m_threads);
        ExecutionFixture::TearDown();
    }

    // Runs the logic over the texts on `threads` threads.
    Outcome RunOver(const UStringVector& texts, std::size_t threads) {
        System::Parallel::SetThreads(threads);
        const std::size_t logged = Log().size();
        Rule::NodeExecution& execution =
            Run(WriteNode::GetIdentifier(), {{WriteNode::GetFileInputName(), Texts(texts)},
                                             {WriteNode::GetTableInputName(), Text("t")}});
        Outcome outcome;
        outcome.succeeded = execution.Succeeded();
        outcome.failure = execution.GetFailure();
        for (const auto& run : execution.GetRuns()) outcome.results.push_back(run.result);
        for (const UString& warning : execution.GetHelper()->GetWarnings()) {
            outcome.warnings.push_back(warning.str());
        }
        for (const auto& error : execution.GetHelper()->GetPortValidationErrors()) {
            outcome.errors.push_back(error.port.str() + ": " + error.text.str());
        }
        outcome.log.assign(Log().begin() + static_cast<std::ptrdiff_t>(logged), Log().end());
        return outcome;
    }

    // Registers a fresh logic for the kind (the host owns it) and gives it.
    SteeredLogic& Use(bool side_by_side) {
        auto* logic = new SteeredLogic(side_by_side);
        m_registrar.reset();
        m_registrar.emplace(WriteNode::GetIdentifier(), logic);
        return *logic;
    }

private:
    std::optional<Rule::NodeLogicRegistrar> m_registrar;
    const std::size_t m_threads = System::Parallel::SetThreads(0);
};

UStringVector ManyTexts() {
    UStringVector texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back(UString((i % 3 == 1 ? "fail " : "ok ") + std::to_string(i)));
    }
    return texts;
}

TEST_F(SideBySideRunsTest, MessagesLogLinesAndResultsComeInRunOrder) {
    Use(true);
    const UStringVector texts = ManyTexts();
    const Outcome one_by_one = RunOver(texts, 1);
    const Outcome side_by_side = RunOver(texts, 4);
    EXPECT_EQ(side_by_side, one_by_one);
    ASSERT_EQ(one_by_one.log.size(), 13u);
    EXPECT_EQ(one_by_one.log.front(), "log of fail 1\n");
    EXPECT_EQ(one_by_one.log.back(), "log of fail 37\n");
    EXPECT_EQ(one_by_one.errors[1], "File: fail 4");
    EXPECT_EQ(one_by_one.results.size(), texts.size());
}

TEST_F(SideBySideRunsTest, ARunThatRaisesEndsTheExecutionAsItWouldOneByOne) {
    Use(true);
    UStringVector texts = ManyTexts();
    texts[20] = "throw 20";
    const Outcome one_by_one = RunOver(texts, 1);
    const Outcome side_by_side = RunOver(texts, 4);
    EXPECT_EQ(side_by_side, one_by_one);
    EXPECT_FALSE(one_by_one.succeeded);
    EXPECT_EQ(one_by_one.failure, "throw 20");
    EXPECT_EQ(one_by_one.results.size(), 20u) << "the runs before the one that raised";
    EXPECT_EQ(one_by_one.log.back(), "+++ 'Write Table' [WriteTable] raised: throw 20\n");
}

TEST_F(SideBySideRunsTest, GoSideBySideOnlyWhenTheLogicSaysSoAndThreadsAreLent) {
    struct Case {
        bool logic_says;
        std::size_t threads;
        bool overlapped;
    };
    for (const Case c : {Case{true, 2, true}, Case{false, 2, false}, Case{true, 1, false}}) {
        SteeredLogic& logic = Use(c.logic_says);
        // Long enough for a lent thread to begin the second run, short for a run waiting alone.
        logic.m_wait = std::chrono::milliseconds(c.overlapped ? 30000 : 200);
        const Outcome outcome = RunOver({"wait", "ok"}, c.threads);
        EXPECT_TRUE(outcome.succeeded);
        EXPECT_EQ(logic.m_overlapped.load(), c.overlapped)
            << "logic says " << c.logic_says << ", " << c.threads << " threads";
    }
}

}  // namespace
}  // namespace EngineTest
