#pragma once

// How a filter operator picks rows out of a column. The text and the numeric comparison share
// it; they differ only in the keys (and so the ordering) they compare.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <utility>
#include <vector>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table::OperatorSelection {

/// The given row indexes, ascending. Rows that already stand in order are taken as they are; a
/// wide set is put in order by marking each row index (linear time, the common case for
/// ordering operators on a large table); a few rows scattered over a large table are sorted
/// instead, so that a narrow selection never pays for the width of the table.
inline RowIndexes InAscendingOrder(RowIndexes rows) {
    if (std::is_sorted(rows.begin(), rows.end())) return rows;
    const int highest = *std::max_element(rows.begin(), rows.end());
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

/// The row indexes of the entries in [first, last), ascending.
template <class Iterator>
RowIndexes AscendingRowsOf(Iterator first, Iterator last) {
    RowIndexes rows;
    rows.reserve(static_cast<std::size_t>(std::distance(first, last)));
    for (; first != last; ++first) rows.push_back(first->second);
    return InAscendingOrder(std::move(rows));
}

/// Every row index from 0 to rowCount - 1 that is not among `excluded` (ascending).
inline RowIndexes RowsExcept(int rowCount, const RowIndexes& excluded) {
    RowIndexes rows;
    if (rowCount > 0 && static_cast<std::size_t>(rowCount) > excluded.size()) {
        rows.reserve(static_cast<std::size_t>(rowCount) - excluded.size());
    }
    auto next = excluded.begin();
    for (int row = 0; row < rowCount; ++row) {
        while (next != excluded.end() && *next < row) ++next;
        if (next != excluded.end() && *next == row) continue;
        rows.push_back(row);
    }
    return rows;
}

/// The operators, in the order their names are tried.
enum class Operator { Equal, NotEqual, LessThan, LessThanOrEqual, GreaterThan, GreaterThanOrEqual };

/// The operator a name stands for, by plain string equality; false for any other name.
inline bool OperatorNamed(const UString& op, Operator& which) {
    static constexpr std::pair<const char*, Operator> kNames[] = {
        {"Equal", Operator::Equal},
        {"NotEqual", Operator::NotEqual},
        {"LessThan", Operator::LessThan},
        {"LessThanorEqual", Operator::LessThanOrEqual},
        {"GreaterThan", Operator::GreaterThan},
        {"GreaterThanorEqual", Operator::GreaterThanOrEqual},
    };
    for (const auto& [name, named] : kNames) {
        if (op == name) {
            which = named;
            return true;
        }
    }
    return false;
}

/// Whether a key is one the operator takes, under the index's ordering. "NotEqual" takes the
/// keys equal to the value: they are the rows it leaves out.
template <class Less, class Key, class Value>
bool Takes(Operator which, const Less& less, const Key& key, const Value& value) {
    switch (which) {
        case Operator::Equal:
        case Operator::NotEqual:
            return !less(key, value) && !less(value, key);
        case Operator::LessThan:
            return less(key, value);
        case Operator::LessThanOrEqual:
            return !less(value, key);
        case Operator::GreaterThan:
            return less(value, key);
        case Operator::GreaterThanOrEqual:
            return !less(key, value);
    }
    return false;
}

/// The rows of the entries the operator takes from an index in key order, ascending: one range
/// found by ordered search. "NotEqual" gives the rows it leaves out, as Takes does.
template <class Index, class Value>
RowIndexes RowsInOrderedIndex(Operator which, const Value& value, const Index& index) {
    switch (which) {
        case Operator::Equal:
        case Operator::NotEqual: {
            const auto [first, last] = index.equal_range(value);
            return AscendingRowsOf(first, last);
        }
        case Operator::LessThan:
            return AscendingRowsOf(index.begin(), index.lower_bound(value));
        case Operator::LessThanOrEqual:
            return AscendingRowsOf(index.begin(), index.upper_bound(value));
        case Operator::GreaterThan:
            return AscendingRowsOf(index.upper_bound(value), index.end());
        case Operator::GreaterThanOrEqual:
            return AscendingRowsOf(index.lower_bound(value), index.end());
    }
    return {};
}

/// The selection of an operator from the rows of the entries it takes (as Takes decides them,
/// in any order): those rows ascending, or for "NotEqual" every other row index below rowCount.
inline RowIndexes Selected(Operator which, int rowCount, RowIndexes taken) {
    if (!taken.empty()) taken = InAscendingOrder(std::move(taken));
    if (which == Operator::NotEqual) return RowsExcept(rowCount, taken);
    return taken;
}

}  // namespace Zavrel::Table::OperatorSelection
