#pragma once

// Tables written as short literals, and their contents as plain strings for readable checks.

#include <initializer_list>
#include <optional>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <vector>

namespace Zavrel::Table::Testing {

using Strings = std::vector<std::string>;

using PlovdexTest::Plain;
using PlovdexTest::Texts;

inline RowVector Rows(const std::vector<Strings>& rows) {
    RowVector result;
    for (const Strings& cells : rows) result.emplace_back(Texts(cells));
    return result;
}

/// A table with the given header and rows (each row as many cells as it lists), cache built.
inline TableObjectProxyData BuiltTable(const Strings& columns, const std::vector<Strings>& rows) {
    TableObjectProxyData table("T", Texts(columns), Rows(rows));
    table.UpdateTableColumnData();
    return table;
}

/// A one-column table "Qty"; a row given as nullopt has no cell at all. Every row also has a
/// first cell in column "Id", so rows without a Qty cell still exist.
inline TableObjectProxyData BuiltColumn(const std::vector<std::optional<std::string>>& cells) {
    std::vector<Strings> rows;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        Strings row{"id" + std::to_string(r)};
        if (cells[r]) row.push_back(*cells[r]);
        rows.push_back(row);
    }
    return BuiltTable({"Id", "Qty"}, rows);
}

/// The cells of a column as GetColumn gives them, or nullopt when it answers false.
inline std::optional<Strings> ColumnOf(TableObjectProxyData& table, const char* name) {
    UStringVector cells;
    if (!table.GetColumn(name, cells)) return std::nullopt;
    return Plain(cells);
}

/// Names each parameterised case by its `name` member.
// A column's index is read straight from the rows while it is pending, walked once it is
// filled, and searched once something has put it in order; lookups must answer the same in
// every state.
enum class IndexState { Pending, Filled, Ordered };
inline constexpr IndexState kIndexStates[] = {IndexState::Pending, IndexState::Filled,
                                              IndexState::Ordered};

inline void Prepare(TableObjectProxyData& table, const char* column, IndexState state) {
    if (state == IndexState::Filled) {
        table.SetRows(table.GetRows());  // fills the pending indexes, in row order
    } else if (state == IndexState::Ordered) {
        UStringVector cells;
        table.GetColumn(column, cells);  // walks the index in text order
    }
}

inline constexpr PlovdexTest::NameByName CaseName{};

}  // namespace Zavrel::Table::Testing
