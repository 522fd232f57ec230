// Row selection on arbitrary small tables, operators and values: no crash, no raise, every
// selected row exists, and the column's index answers the same whether it is pending, filled or
// in text order, and on one thread or several.

#include <cstdlib>
#include <utility>

#include "FuzzThreads.hpp"
#include "FuzzedTable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto fuzzed = PlovdexFuzz::MakeFuzzedTable(data, size, 3);
    const int row_count = static_cast<int>(fuzzed.table.ViewRows().size());
    bool first_result = false;
    Zavrel::Table::RowSelection first_selection;
    bool first = true;
    for (auto& table : PlovdexFuzz::InEveryIndexState(fuzzed.table, fuzzed.texts[0].trim())) {
        const auto [result, selection] = PlovdexFuzz::SameOnEveryThreadCount([&] {
            Zavrel::Table::TableObjectProxyData copy = table;
            Zavrel::Table::RowSelection rows;
            const bool found = copy.GetRowsForColumnValue(row_count, fuzzed.texts[0],
                                                          fuzzed.texts[1], fuzzed.texts[2], rows);
            return std::make_pair(found, std::move(rows));
        });
        for (int row : selection) {
            if (row < 0 || row >= row_count) std::abort();
        }
        if (first) {
            first_result = result;
            first_selection = selection;
            first = false;
        } else if (result != first_result || selection != first_selection) {
            std::abort();
        }
    }
    return 0;
}
