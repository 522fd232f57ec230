// A node whose required Table input is absent (a graph the host did not check) never reads a
// value that is not there: with checking on the missing input is a failed assertion the host
// reports; with checking off the node ends quietly without a table result.

#include "NodeTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using Testing::PrintTo;

enum class Given { StringList, Integer, String };

struct AbsentTableCase {
    const char* name;
    Rule::Identifier kind;
    const UString& (*other_port)();  // the node's other required input, which is given
    Given other;
    bool succeeds_unchecked;
};

class AbsentTableInput : public NodeTest, public ::testing::WithParamInterface<AbsentTableCase> {
protected:
    NodeOutcome RunWithoutTable() {
        const AbsentTableCase& c = GetParam();
        Rule::ObjectProxy* other = c.other == Given::StringList ? Strings({"1"})
                                   : c.other == Given::Integer  ? Integer(1)
                                                                : String("1");
        return Run(c.kind, {{c.other_port(), other}});
    }
};

TEST_P(AbsentTableInput, IsAnAssertionWhenCheckedAndAQuietEndOtherwise) {
    NodeOutcome outcome = RunWithoutTable();
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(outcome.failure.empty());

    Diagnostics::CheckingLevelScope unchecked(0);
    outcome = RunWithoutTable();
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_EQ(outcome.succeeded, GetParam().succeeds_unchecked);
    // Nothing is made from the absent table: list outputs are empty and no table comes out.
    for (const auto& [port, object] : outcome.outputs) {
        if (const auto* list = outcome.OutputList(port)) {
            EXPECT_EQ(list->Count(), 0u) << port.str();
        } else {
            EXPECT_FALSE(object->GetIdentifier() == TableObjectProxyTemplate::GetIdentifier())
                << port.str();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AbsentTableInput,
    ::testing::Values(
        AbsentTableCase{"AddColumn", AddColumnNodeTemplate::GetIdentifier(),
                        &AddColumnNodeTemplate::GetColumnInputName, Given::StringList, false},
        AbsentTableCase{"AddRow", AddRowNodeTemplate::GetIdentifier(),
                        &AddRowNodeTemplate::GetRowInputName, Given::StringList, false},
        AbsentTableCase{"ApplyFilter", ApplyFilterNodeTemplate::GetIdentifier(),
                        &ApplyFilterNodeTemplate::GetColumnInputName, Given::StringList, true},
        AbsentTableCase{"GetCell", GetCellNodeTemplate::GetIdentifier(),
                        &GetCellNodeTemplate::GetRowInputName, Given::Integer, true},
        AbsentTableCase{"GetRow", GetRowNodeTemplate::GetIdentifier(),
                        &GetRowNodeTemplate::GetRowNumberInputName, Given::Integer, false},
        AbsentTableCase{"GroupBy", GroupByNodeTemplate::GetIdentifier(),
                        &GroupByNodeTemplate::GetColumnInputName, Given::String, true}),
    PlovdexTest::NameByName());

}  // namespace
}  // namespace Zavrel::Table::Testing
