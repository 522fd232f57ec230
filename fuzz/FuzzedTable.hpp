#pragma once

// Turns fuzzer bytes into a small table and a few texts: lines split at '\n', cells at ','.
// The first lines are the texts a target needs (a column name, an operator, a value); the rest
// is the header and the rows.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>

namespace PlovdexFuzz {

struct FuzzedTable {
    std::vector<Zavrel::UString> texts;
    Zavrel::Table::TableObjectProxyData table;
};

FuzzedTable MakeFuzzedTable(const std::uint8_t* data, std::size_t size, std::size_t text_count);

}  // namespace PlovdexFuzz
