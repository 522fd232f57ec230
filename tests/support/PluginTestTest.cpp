// The support library against the real plug-in: what Run reports, the per-test scope and log.

#include <plovdex_test/PluginTest.hpp>

#include <zavrel/om/Object.hpp>
#include <zavrel/rule/Templates.hpp>

namespace PlovdexTest {
namespace {

using Filter = Zavrel::Table::ConstructFilterNodeTemplate;
using ReadTable = Zavrel::Table::ReadTableNodeTemplate;

// Checks, after the fixture's own tear-down, that the test's objects went with its scope.
class SupportTest : public PluginTest {
protected:
    // The count of live objects is taken after the plug-in is loaded but before the fixture's own
    // set-up, so that whatever the fixture or the test makes later shows as a difference at the
    // end. Level 0 is chosen to differ from the fixture's 1: a fixture that left its own level
    // behind would then be noticed.
    void SetUp() override {
        LoadPlugin();  // the plug-in's own objects are not the test's
        m_live_before = Zavrel::OM::LiveObjectCount();
        m_level_before = MACH__checking_level;
        MACH__checking_level = 0;  // the fixture sets 1 whatever it found
        PluginTest::SetUp();
    }
    // The fixture must be torn down first, since its scope still owns the test's objects until
    // then and the count would be too high. The level found before the test is put back last, as 0
    // served only for the check.
    void TearDown() override {
        PluginTest::TearDown();
        EXPECT_EQ(Zavrel::OM::LiveObjectCount(), m_live_before);
        EXPECT_EQ(MACH__checking_level, 0) << "the checking level is restored";
        MACH__checking_level = m_level_before;
    }

private:
    std::size_t m_live_before = 0;
    int m_level_before = 0;
};

TEST_F(SupportTest, RunReportsASuccessfulNodeWithItsOutputs) {
    EXPECT_EQ(MACH__checking_level, 1);
    // Each port gets a single object, so there is one run, and the output port holds the filter
    // itself: Output finds it while OutputList gives null.
    NodeOutcome outcome = Run(Filter::GetIdentifier(), {{Filter::GetColumnInputName(), String("A")},
                                                        {Filter::GetOperatorInputName(), String("Equal")},
                                                        {Filter::GetValueInputName(), String("1")}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_EQ(outcome.run_results, std::vector<bool>{true});
    EXPECT_TRUE(outcome.output_added);
    Rule::ObjectProxy* filter = outcome.Output(Filter::GetFilterOutputName());
    // Stops the test here on null, because the next lines dereference the filter.
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetIdentifier(), Zavrel::Table::TableFilterObjectProxyTemplate::GetIdentifier());
    EXPECT_EQ(outcome.OutputList(Filter::GetFilterOutputName()), nullptr);
    EXPECT_FALSE(Print(filter).empty());
    EXPECT_TRUE(outcome.failure.empty());
}

TEST_F(SupportTest, RunGathersPerElementRunsIntoLists) {
    // Two lists of two and one single operator give two runs, not four: the operator serves both.
    // The port then holds one list with a filter from each run.
    NodeOutcome outcome = Run(Filter::GetIdentifier(),
                              {{Filter::GetColumnInputName(), Strings({"A", "B"})},
                               {Filter::GetOperatorInputName(), String("Equal")},
                               {Filter::GetValueInputName(), Strings({"1", "2"})}});
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_EQ(outcome.run_results, (std::vector<bool>{true, true}));
    Rule::CompositeObjectProxy* filters = outcome.OutputList(Filter::GetFilterOutputName());
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(filters->Count(), 2u);
}

TEST_F(SupportTest, RunReportsPortErrorsAndTheLogOfAFailedNode) {
    NodeOutcome outcome = Run(ReadTable::GetIdentifier(),
                              {{ReadTable::GetFileInputName(), String("/nonexistent/plovdex.csv")}});
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.run_results, std::vector<bool>{false});
    // Errors are keyed by port name, so the count is 1 however many texts were joined for the
    // port.
    EXPECT_EQ(outcome.port_errors.count(ReadTable::GetFileInputName().str()), 1u);
    ASSERT_FALSE(LogLines().empty());
    EXPECT_EQ(LogLines().back().back(), '\n') << "lines are kept as written";
}

TEST_F(SupportTest, ValueHelpersMakeHostValues) {
    EXPECT_EQ(String("x")->GetHostString(), "x");
    EXPECT_EQ(Integer(-4)->GetHostInteger(), -4);
    EXPECT_EQ(Rule::IntegerObjectProxy::GetIntegers(Integers({1, 2})), (Rule::IntVector{1, 2}));
    // A list built from separate objects must read back just as one made from plain values.
    Rule::CompositeObjectProxy* list =
        List(Rule::StringObjectProxyTemplate::GetIdentifier(), {String("a"), String("b")});
    EXPECT_EQ(Rule::StringObjectProxy::GetStrings(list), (UStringVector{"a", "b"}));
}

}  // namespace
}  // namespace PlovdexTest
