#pragma once

// The lines of a table file made from rows: straight into byte buffers, on the host's threads,
// handed over in the rows' order.

#include <cstddef>
#include <functional>
#include <plovdex/no/ind/Table_CellsView.hpp>
#include <plovdex/no/ind/Table_RowStore.hpp>
#include <string>
#include <string_view>
#include <zavrel/memory/SMAlloc.hpp>

namespace Zavrel::Table {

using ByteBuffer = std::basic_string<char, std::char_traits<char>, Memory::SMAlloc<char>>;

/// Appends the cells joined by `separator` (nothing quoted, escaped or trimmed) and a line feed.
void AppendLine(const CellsView& cells, char separator, ByteBuffer& out);

/// Hands the lines of every row, in row order, to `write`, in pieces of many lines each, made
/// on the host's threads a batch at a time, the next batch while `write` takes the one before.
/// Stops at the first piece `write` answers with non-zero, and returns that answer; 0 once
/// every line is handed over.
int FormatLines(const RowStore& rows, char separator,
                const std::function<int(std::string_view)>& write);

}  // namespace Zavrel::Table
