#pragma once

#include <cstddef>
#include <optional>
#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Runner {

struct TableSize {
    std::size_t rows = 0;
    std::size_t columns = 0;
};

/// A table's size as its concise description gives it ("<rows> X <columns>"), which the table
/// keeps at hand; its Rows list would be a new Row object per row, made only to be counted.
/// Nothing when the object is no table or describes itself otherwise.
std::optional<TableSize> TableSizeOf(const Rule::ObjectProxy* table);

}  // namespace Zavrel::Runner
