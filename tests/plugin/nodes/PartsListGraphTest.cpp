// A whole graph over a real-looking parts list: read, filter twice, group by supplier, write one
// file per group, each node fed the outputs of the one before as the engine would.

#include "TableFilesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using AF = ApplyFilterNodeTemplate;
using GB = GroupByNodeTemplate;
using RT = ReadTableNodeTemplate;
using WT = WriteTableNodeTemplate;

std::string DataFile(const std::string& name) { return PlovdexTest::DataFile("nodes", name); }

class PartsListGraphTest : public TableFilesTest {};

TEST_F(PartsListGraphTest, CheapPartsInStockGroupedBySupplier) {
    const NodeOutcome read =
        Run(RT::GetIdentifier(),
            {{RT::GetFileInputName(), String(PLOVDEX_TEST_DATA_DIR "/nodes/parts.csv")}});
    ASSERT_TRUE(read.succeeded) << read.failure;

    const NodeOutcome filtered =
        Run(AF::GetIdentifier(),
            {{AF::GetTableInputName(), read.Output(RT::GetTableOutputName())},
             {AF::GetFilterInputName(),
              Filters({Filter("Qty", "GreaterThan", "10"), Filter("Price", "LessThan", "1")})},
             {AF::GetColumnInputName(), Strings({"Part"})}});
    ASSERT_TRUE(filtered.succeeded) << filtered.failure;
    // Positions among the six rows left by the first filter (P-103 is the fourth of them).
    EXPECT_EQ(IntegersOf(filtered.OutputList(AF::GetIndiciesOutputName())),
              (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(TextsOf(filtered.OutputList(AF::GetCellsOutputName())),
              (std::vector<std::string>{"P-100", "P-101", "P-102", "P-105", "P-106"}));

    const NodeOutcome grouped =
        Run(GB::GetIdentifier(),
            {{GB::GetTableInputName(), filtered.Output(AF::GetFilteredTableOutputName())},
             {GB::GetColumnInputName(), String("Supplier")}});
    ASSERT_TRUE(grouped.succeeded) << grouped.failure;
    // Letter case does not separate suppliers; a group is named by its first row.
    EXPECT_EQ(TextsOf(grouped.OutputList(GB::GetValueOutputName())),
              (std::vector<std::string>{"Acme", "Brno Fasteners"}));

    // One file name per group: the node runs once per pair of list elements.
    const NodeOutcome written = Run(
        WT::GetIdentifier(),
        {{WT::GetFileInputName(), Strings({PathOf("cheap-acme.tsv"), PathOf("cheap-brno.tsv")})},
         {WT::GetTableInputName(), grouped.Output(GB::GetGroupedTablesOutputName())}});
    ASSERT_TRUE(written.succeeded) << written.failure;
    EXPECT_EQ(written.run_results.size(), 2u);
    EXPECT_EQ(ReadFile("cheap-acme.tsv"), DataFile("cheap-acme.tsv.expected"));
    EXPECT_EQ(ReadFile("cheap-brno.tsv"), DataFile("cheap-brno.tsv.expected"));
    EXPECT_TRUE(LogLines().empty());
}

}  // namespace
}  // namespace Zavrel::Table::Testing
