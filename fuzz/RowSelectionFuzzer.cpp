// Row selection on arbitrary small tables, operators and values: no crash, no raise, and every
// selected row exists.

#include <cstdlib>

#include "FuzzedTable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto fuzzed = PlovdexFuzz::MakeFuzzedTable(data, size, 3);
    auto& table = fuzzed.table;
    table.UpdateTableColumnData();
    const int row_count = static_cast<int>(table.ViewRows().size());
    Zavrel::Table::RowSelection selection;
    table.GetRowsForColumnValue(row_count, fuzzed.texts[0], fuzzed.texts[1], fuzzed.texts[2],
                                selection);
    for (int row : selection) {
        if (row < 0 || row >= row_count) std::abort();
    }
    return 0;
}
