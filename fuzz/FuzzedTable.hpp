#pragma once

// Turns fuzzer bytes into a small table and a few texts: lines split at '\n', cells at ','.
// The first lines are the texts a target needs (a column name, an operator, a value); the rest
// is the header and the rows.

#include <cstddef>
#include <cstdint>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <vector>

namespace PlovdexFuzz {

struct FuzzedTable {
    std::vector<Zavrel::UString> texts;
    Zavrel::Table::TableObjectProxyData table;
};

FuzzedTable MakeFuzzedTable(const std::uint8_t* data, std::size_t size, std::size_t text_count);

/// Copies of `table` with the cache built and the named column's index in each of its states:
/// pending (read from the rows), filled in row order (walked), and put in text order
/// (searched). Lookups must answer the same in all three.
std::vector<Zavrel::Table::TableObjectProxyData> InEveryIndexState(
    const Zavrel::Table::TableObjectProxyData& table, const Zavrel::UString& column);

}  // namespace PlovdexFuzz
