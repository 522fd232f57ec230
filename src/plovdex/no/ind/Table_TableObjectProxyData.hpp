#pragma once

#include <functional>
#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_RecordAllocation.hpp>
#include <plovdex/no/ind/Table_RowObjectProxyData.hpp>
#include <plovdex/no/ind/Table_RowStore.hpp>
#include <set>
#include <utility>
#include <vector>
#include <zavrel/containers/Map.hpp>
#include <zavrel/containers/Multimap.hpp>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// Every row's cells, in row order.
using RowsStrings = std::vector<UStringVector, Memory::SMAlloc<UStringVector>>;
/// The text index of one column: trimmed cell text to row index, letter case ignored; equal
/// texts stand in ascending row index.
using ColumnIndex = Zavrel::multimap<UString, int, UString::BytewiseComparatorNoCase,
                                     Memory::SMAlloc<std::pair<const UString, int>>>;
/// The column cache: trimmed header name (letter case ignored) to that column's text index.
using ColumnCache = Zavrel::map<UString, ColumnIndex, UString::BytewiseComparatorNoCase,
                                Memory::SMAlloc<std::pair<const UString, ColumnIndex>>>;
/// A numeric index of one column, built for one row selection: number to row index.
using NumericIndex =
    Zavrel::multimap<double, int, std::less<double>, Memory::SMAlloc<std::pair<const double, int>>>;
/// Selected row indexes, ascending.
using RowSelection = std::set<int, std::less<int>, Memory::SMAlloc<int>>;
/// Row indexes in a vector: a selection, ascending, or the rows of a group.
using RowIndexes = std::vector<int, Memory::SMAlloc<int>>;
/// The row indexes of the rows that share one value, ascending.
using RowGroup = std::vector<int, Memory::SMAlloc<int>>;
using RowGroups = std::vector<RowGroup, Memory::SMAlloc<RowGroup>>;

/// A whole table: title, header names, rows, and the column cache (an index per column from
/// trimmed cell text to row index) that lookups, filters and groupings read instead of scanning
/// the rows. A plain value; copies are deep and carry the cache with them.
///
/// The cache is built only by UpdateTableColumnData and emptied only by ClearTableColumnData
/// (and by assignment); no setter or getter touches it, so after changing the columns or rows a
/// caller that wants lookups to see the change clears and rebuilds it.
class PLOVDEX_API TableObjectProxyData {
public:
    /// Empty title, no columns, no rows, cache not built.
    TableObjectProxyData();
    /// The given title, columns and rows; the cache starts empty.
    TableObjectProxyData(UString title, const UStringVector& columns, const RowVector& rows);
    TableObjectProxyData(UString title, UStringVector&& columns, RowStore&& rows) noexcept;
    /// Copies all four fields, the cache included.
    TableObjectProxyData(const TableObjectProxyData& other);
    TableObjectProxyData(TableObjectProxyData&& other) noexcept;
    /// Assigns title, columns and rows, then replaces the cache by a copy of the source's;
    /// assigning a record to itself changes nothing.
    TableObjectProxyData& operator=(const TableObjectProxyData& other);
    /// As the copy assignment, taking the source's containers; moving a record onto itself
    /// changes nothing.
    TableObjectProxyData& operator=(TableObjectProxyData&& other) noexcept;
    ~TableObjectProxyData();

    UString GetTitle() const;
    void SetTitle(UString title);
    /// A copy of the header names.
    UStringVector GetColumns() const;
    void SetColumns(const UStringVector& columns);
    void SetColumns(UStringVector&& columns);
    /// A copy of the rows.
    RowVector GetRows() const;
    void SetRows(const RowVector& rows);
    void SetRows(RowStore&& rows);
    /// Each row's cells, in row order, without the assocs.
    RowsStrings GetRowsStrings() const;
    /// Replaces all rows by one row per inner vector, with those cells and no assocs.
    void SetRowsStrings(RowsStrings rows);

    /// The header names and rows without a copy; valid while the record lives unchanged.
    const UStringVector& ViewColumns() const noexcept { return m_columns; }
    const RowStore& ViewRows() const noexcept { return m_rows; }

    /// Builds the column cache if it is empty; a built cache is never rebuilt here. Among
    /// header names equal ignoring case (after trimming), the leftmost column is the one indexed.
    /// A column's index is filled from the rows when it is first looked up (or before the
    /// columns or rows change), so building costs nothing for the columns nobody reads.
    void UpdateTableColumnData();
    /// Empties the column cache; it is then not built.
    void ClearTableColumnData();
    /// Appends the texts of the named column (the name is not trimmed, letter case is
    /// ignored), one per row that has a cell there, in row order; rows whose trimmed texts are
    /// equal ignoring case all get the text of the lowest such row. False, with `cells`
    /// untouched, when the cache is not built or has no such column.
    bool GetColumn(UString name, UStringVector& cells);

    /// Selects the rows whose cell in the named column (trimmed; letter case ignored) satisfies
    /// `op` with `value`: numerically when the value (not trimmed) and every cell of the column
    /// start with a number, else as text ignoring letter case. A number beyond the range of a
    /// double reads as infinity (or as zero or a subnormal when too small), never as an error;
    /// a text that reads as NaN is not a number. `rowCount` is the universe of "NotEqual".
    /// False when the cache is not built, the column is unknown, or "Equal" finds no row; an
    /// unknown operator selects nothing and answers true. A column whose index is in text
    /// order is searched; otherwise its cells are compared one by one in a single pass.
    bool GetRowsForColumnValue(int rowCount, UString column, UString op, UString value,
                               RowSelection& selection);
    /// The same selection into a vector (given empty), in ascending row index.
    bool GetRowsForColumnValue(int rowCount, UString column, UString op, UString value,
                               RowIndexes& selection);

    /// Appends one group per distinct trimmed cell text of the named column (not trimmed here;
    /// letter case ignored), in text order, with the text of the group's lowest row to `values`.
    /// False, with both lists untouched, when the cache is not built or has no such column.
    bool GroupTableRowsByColumn(UString column, RowGroups& groups, UStringVector& values);

    PLOVDEX_RECORD_ALLOCATION

private:
    using ColumnPositions = std::vector<std::size_t, Memory::SMAlloc<std::size_t>>;

    /// The index of the named column (the name looked up as given), filled first if it is
    /// still pending; null when the cache is not built or has no such column.
    ColumnIndex* FindColumnIndex(const UString& name);
    /// The rows of a part of a column walk.
    std::size_t RowsPerPart() const noexcept;
    /// The parts ForEachColumnEntryInParts divides the named column's entries into (the name
    /// looked up as given): 0 when the cache is not built or has no such column.
    std::size_t ColumnParts(const UString& name) const;
    /// Calls visit(part, text, row) with the trimmed text (as bytes) and row index of every
    /// entry of the named column's index (the name looked up as given). While the index is
    /// pending the entries are read straight from the rows, which is what it would be filled
    /// from, so a single lookup does not pay for filling it; they come in ColumnParts(name)
    /// parts visited at once on the host's threads, each part's entries in row order on one
    /// thread, and part p's rows all below part p + 1's, so joining the parts' findings in part
    /// order gives them in row order. A filled index is one part, in no particular order. A
    /// visit touches only what belongs to its part; the texts stay valid while the record is
    /// unchanged.
    template <class Visit>
    void ForEachColumnEntryInParts(const UString& name, Visit visit);
    /// Fills the pending indexes of the given column positions from the rows.
    void FillIndexes(const ColumnPositions& columns);
    /// Fills every pending index, so that a built cache keeps answering from the columns and
    /// rows it was built for once they change.
    void FillPendingIndexes();

    /// The numeric comparison of the named column's cells with `value`, each cell read as a
    /// number as it is met; false, with `selection` untouched, at the first cell that is not a
    /// number (the column then compares as text).
    bool GetRowsOnNumericCompare(int rowCount, const UString& name, const UString& op, double value,
                                 RowIndexes& selection);
    /// The text comparison of the named column's cells with `value`.
    bool GetRowsOnLexicographicCompare(int rowCount, const UString& name, const UString& op,
                                       const UString& value, RowIndexes& selection);

    UString m_title;
    UStringVector m_columns;
    RowStore m_rows;
    ColumnCache m_columnData;
    /// The positions of the columns whose index is in the cache but not yet filled.
    ColumnPositions m_pendingColumns;
};

}  // namespace Zavrel::Table
