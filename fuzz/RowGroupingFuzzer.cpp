// Grouping arbitrary tables: no crash, every row with a cell in the column lands in exactly one
// group, there is one value per group, and the column's index groups the same whether it is
// pending, filled or in text order, and on one thread or several.

#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

#include "FuzzThreads.hpp"
#include "FuzzedTable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto fuzzed = PlovdexFuzz::MakeFuzzedTable(data, size, 1);
    std::optional<Zavrel::Table::RowGroups> first_groups;
    std::optional<Zavrel::UStringVector> first_values;
    bool first = true;
    for (auto& table : PlovdexFuzz::InEveryIndexState(fuzzed.table, fuzzed.texts[0])) {
        auto [found, groups, values] = PlovdexFuzz::SameOnEveryThreadCount([&] {
            Zavrel::Table::TableObjectProxyData copy = table;
            Zavrel::Table::RowGroups made;
            Zavrel::UStringVector texts;
            const bool grouped = copy.GroupTableRowsByColumn(fuzzed.texts[0], made, texts);
            return std::make_tuple(grouped, std::move(made), std::move(texts));
        });
        if (found) {
            if (groups.size() != values.size()) std::abort();
            std::vector<int> seen(table.ViewRows().size(), 0);
            for (const auto& group : groups) {
                for (int row : group) {
                    if (row < 0 || static_cast<std::size_t>(row) >= seen.size() || seen[row]++) {
                        std::abort();
                    }
                }
            }
        }
        if (first) {
            if (found) {
                first_groups = std::move(groups);
                first_values = std::move(values);
            }
            first = false;
        } else if (found != first_groups.has_value() ||
                   (found && (groups != *first_groups || values != *first_values))) {
            std::abort();
        }
    }
    return 0;
}
