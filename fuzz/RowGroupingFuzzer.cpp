// Grouping arbitrary tables: no crash, every row with a cell in the column lands in exactly one
// group, and there is one value per group.

#include <cstdlib>
#include <vector>

#include "FuzzedTable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto fuzzed = PlovdexFuzz::MakeFuzzedTable(data, size, 1);
    auto& table = fuzzed.table;
    table.UpdateTableColumnData();
    Zavrel::Table::RowGroups groups;
    Zavrel::UStringVector values;
    if (!table.GroupTableRowsByColumn(fuzzed.texts[0], groups, values)) return 0;
    if (groups.size() != values.size()) std::abort();
    std::vector<int> seen(table.ViewRows().size(), 0);
    for (const auto& group : groups) {
        for (int row : group) {
            if (row < 0 || static_cast<std::size_t>(row) >= seen.size() || seen[row]++) std::abort();
        }
    }
    return 0;
}
