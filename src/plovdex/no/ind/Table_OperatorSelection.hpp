#pragma once

// How a filter operator picks rows out of an ordered column index. The text and the numeric
// comparison share it; they differ only in the index (and so its ordering) they pass in.

#include <algorithm>
#include <cstddef>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <vector>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table::OperatorSelection {

using RowIndexes = std::vector<int, Memory::SMAlloc<int>>;

/// The row indexes of the entries in [first, last), ascending. A wide range is put in order by
/// marking each row index (linear time, the common case for ordering operators on a large
/// table); a few rows scattered over a large table are sorted instead, so that a narrow
/// selection never pays for the width of the table.
template <class Iterator>
RowIndexes AscendingRowsOf(Iterator first, Iterator last) {
    RowIndexes rows;
    int highest = -1;
    for (; first != last; ++first) {
        rows.push_back(first->second);
        highest = std::max(highest, first->second);
    }
    constexpr std::size_t kMarksPerRowWorthScanning = 16;
    const auto width = static_cast<std::size_t>(highest + 1);
    if (rows.size() * kMarksPerRowWorthScanning < width) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::vector<unsigned char, Memory::SMAlloc<unsigned char>> marked(width, 0);
    for (const int row : rows) marked[static_cast<std::size_t>(row)] = 1;
    rows.clear();
    for (std::size_t row = 0; row < width; ++row) {
        if (marked[row] != 0) rows.push_back(static_cast<int>(row));
    }
    return rows;
}

/// Adds ascending row indexes to the selection; sorted input makes each insertion constant time.
inline void AddRows(const RowIndexes& rows, RowSelection& selection) {
    selection.insert(rows.begin(), rows.end());
}

/// Adds every row index from 0 to rowCount - 1 that is not among `excluded` (ascending).
inline void AddRowsExcept(int rowCount, const RowIndexes& excluded, RowSelection& selection) {
    auto next = excluded.begin();
    for (int row = 0; row < rowCount; ++row) {
        while (next != excluded.end() && *next < row) ++next;
        if (next != excluded.end() && *next == row) continue;
        selection.emplace_hint(selection.end(), row);
    }
}

/// Applies the operator named `op` with `value` to an index ordered by the key's comparison,
/// finding every range by ordered search. "Equal" answers false when no key equals the value;
/// every other operator, including an unknown name (which selects nothing), answers true.
template <class Index, class Value>
bool Select(int rowCount, const UString& op, const Value& value, const Index& index,
            RowSelection& selection) {
    if (op == "Equal") {
        const auto [first, last] = index.equal_range(value);
        if (first == last) return false;
        AddRows(AscendingRowsOf(first, last), selection);
    } else if (op == "NotEqual") {
        const auto [first, last] = index.equal_range(value);
        AddRowsExcept(rowCount, AscendingRowsOf(first, last), selection);
    } else if (op == "LessThan") {
        AddRows(AscendingRowsOf(index.begin(), index.lower_bound(value)), selection);
    } else if (op == "LessThanorEqual") {
        AddRows(AscendingRowsOf(index.begin(), index.upper_bound(value)), selection);
    } else if (op == "GreaterThan") {
        AddRows(AscendingRowsOf(index.upper_bound(value), index.end()), selection);
    } else if (op == "GreaterThanorEqual") {
        AddRows(AscendingRowsOf(index.lower_bound(value), index.end()), selection);
    }
    return true;
}

}  // namespace Zavrel::Table::OperatorSelection
