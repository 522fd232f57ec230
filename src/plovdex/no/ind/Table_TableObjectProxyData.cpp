#include <algorithm>
#include <cstddef>
#include <plovdex/no/ind/Table_NumberReader.hpp>
#include <plovdex/no/ind/Table_OperatorSelection.hpp>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <utility>

namespace Zavrel::Table {

namespace {

// The host's multimap may take the number of entries ahead; use that where it can.
template <class Index>
void ReserveEntries(Index& index, std::size_t count) {
    if constexpr (requires { index.reserve(count); }) index.reserve(count);
}

}  // namespace

TableObjectProxyData::TableObjectProxyData() = default;

TableObjectProxyData::TableObjectProxyData(UString title, const UStringVector& columns,
                                           const RowVector& rows)
    : m_title(std::move(title)), m_columns(columns), m_rows(rows) {}

TableObjectProxyData::TableObjectProxyData(UString title, UStringVector&& columns,
                                           RowVector&& rows) noexcept
    : m_title(std::move(title)), m_columns(std::move(columns)), m_rows(std::move(rows)) {}

TableObjectProxyData::TableObjectProxyData(const TableObjectProxyData& other) = default;

TableObjectProxyData::TableObjectProxyData(TableObjectProxyData&& other) noexcept = default;

TableObjectProxyData& TableObjectProxyData::operator=(const TableObjectProxyData& other) {
    if (this != &other) {
        m_title = other.m_title;
        m_columns = other.m_columns;
        m_rows = other.m_rows;
        m_columnData = other.m_columnData;
    }
    return *this;
}

TableObjectProxyData& TableObjectProxyData::operator=(TableObjectProxyData&& other) noexcept {
    if (this != &other) {
        m_title = std::move(other.m_title);
        m_columns = std::move(other.m_columns);
        m_rows = std::move(other.m_rows);
        m_columnData = std::move(other.m_columnData);
    }
    return *this;
}

TableObjectProxyData::~TableObjectProxyData() = default;

UString TableObjectProxyData::GetTitle() const { return m_title; }

void TableObjectProxyData::SetTitle(UString title) { m_title = std::move(title); }

UStringVector TableObjectProxyData::GetColumns() const { return m_columns; }

void TableObjectProxyData::SetColumns(const UStringVector& columns) { m_columns = columns; }

void TableObjectProxyData::SetColumns(UStringVector&& columns) noexcept {
    m_columns = std::move(columns);
}

RowVector TableObjectProxyData::GetRows() const { return m_rows; }

void TableObjectProxyData::SetRows(const RowVector& rows) { m_rows = rows; }

void TableObjectProxyData::SetRows(RowVector&& rows) noexcept { m_rows = std::move(rows); }

RowsStrings TableObjectProxyData::GetRowsStrings() const {
    RowsStrings result;
    result.reserve(m_rows.size());
    for (const RowObjectProxyData& row : m_rows) result.push_back(row.ViewCells());
    return result;
}

void TableObjectProxyData::SetRowsStrings(RowsStrings rows) {
    RowVector newRows;
    newRows.reserve(rows.size());
    // The argument is our own copy, so its cells can be moved into the new rows.
    for (UStringVector& cells : rows) newRows.emplace_back(std::move(cells));
    m_rows = std::move(newRows);
}

void TableObjectProxyData::UpdateTableColumnData() {
    if (!m_columnData.empty()) return;
    // Built aside and swapped in, so a failure half way leaves the cache not built.
    ColumnCache cache;
    // Among header names equal ignoring case the leftmost keeps the entry, so only the columns
    // that own an entry are indexed at all.
    std::vector<ColumnIndex*, Memory::SMAlloc<ColumnIndex*>> indexOfColumn(m_columns.size());
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const auto [entry, inserted] = cache.try_emplace(m_columns[c].trim());
        if (inserted) indexOfColumn[c] = &entry->second;
    }
    for (ColumnIndex* index : indexOfColumn) {
        if (index != nullptr) ReserveEntries(*index, m_rows.size());
    }
    // Row by row: each row's cells are read once, while every index still receives its rows
    // in ascending order.
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const UStringVector& cells = m_rows[r].ViewCells();
        const std::size_t indexed = std::min(cells.size(), indexOfColumn.size());
        for (std::size_t c = 0; c < indexed; ++c) {
            if (indexOfColumn[c] != nullptr) {
                indexOfColumn[c]->emplace(cells[c].trim(), static_cast<int>(r));
            }
        }
    }
    m_columnData = std::move(cache);
}

void TableObjectProxyData::ClearTableColumnData() { m_columnData.clear(); }

namespace {

// Calls visit(first, last) for each run of entries whose keys are equal ignoring case, in index
// order. The index is ordered, so a run ends at the first key that the run's first key is less
// than: one pass, no search.
template <class Visit>
void ForEachRunOfEqualTexts(const ColumnIndex& index, Visit visit) {
    const UString::BytewiseComparatorNoCase less;
    auto first = index.begin();
    while (first != index.end()) {
        auto last = first;
        while (last != index.end() && !less(first->first, last->first)) ++last;
        visit(first, last);
        first = last;
    }
}

}  // namespace

bool TableObjectProxyData::GetColumn(UString name, UStringVector& cells) {
    if (m_columnData.empty()) return false;
    const auto column = m_columnData.find(name);
    if (column == m_columnData.end()) return false;
    const ColumnIndex& index = column->second;

    // One slot per row index: each row gets the text of the first entry of its run, and a row
    // already given a text keeps it.
    int highestRow = -1;
    for (const auto& entry : index) highestRow = std::max(highestRow, entry.second);
    std::vector<const UString*, Memory::SMAlloc<const UString*>> textOfRow(
        static_cast<std::size_t>(highestRow + 1), nullptr);
    std::size_t found = 0;
    ForEachRunOfEqualTexts(index, [&](auto first, auto last) {
        const UString& text = first->first;
        for (; first != last; ++first) {
            const UString*& slot = textOfRow[static_cast<std::size_t>(first->second)];
            if (slot == nullptr) {
                slot = &text;
                ++found;
            }
        }
    });
    cells.reserve(cells.size() + found);
    for (const UString* text : textOfRow) {
        if (text != nullptr) cells.push_back(*text);
    }
    return true;
}

bool TableObjectProxyData::GetRowsForColumnValue(int rowCount, UString column, UString op,
                                                 UString value, RowSelection& selection) {
    if (m_columnData.empty()) return false;
    const auto found = m_columnData.find(column.trim());
    if (found == m_columnData.end()) return false;
    const ColumnIndex& textIndex = found->second;

    // Numbers only when the value and every key read as numbers; the first key that does not
    // makes the whole column compare as text for this call.
    const NumberReader reader;
    double number = 0.0;
    if (reader.Read(value, number)) {
        NumericIndex numericIndex;
        ReserveEntries(numericIndex, textIndex.size());
        bool allNumbers = true;
        const UString* previousKey = nullptr;
        double previousNumber = 0.0;
        for (const auto& entry : textIndex) {
            // Repeated texts mostly follow one another in the index; one equal to the text
            // before is not read again.
            if (previousKey == nullptr || previousKey->view() != entry.first.view()) {
                if (!reader.Read(entry.first, previousNumber)) {
                    allNumbers = false;
                    break;
                }
                previousKey = &entry.first;
            }
            numericIndex.emplace(previousNumber, entry.second);
        }
        if (allNumbers) {
            return GetRowsOnNumericCompare(rowCount, std::move(op), number, numericIndex,
                                           selection);
        }
    }
    return GetRowsOnLexicographicCompare(rowCount, std::move(op), std::move(value), textIndex,
                                         selection);
}

bool TableObjectProxyData::GroupTableRowsByColumn(UString column, RowGroups& groups,
                                                  UStringVector& values) {
    if (m_columnData.empty()) return false;
    const auto found = m_columnData.find(column);
    if (found == m_columnData.end()) return false;
    ForEachRunOfEqualTexts(found->second, [&](auto first, auto last) {
        // The run's first entry is its lowest row, so its text names the group.
        values.push_back(first->first);
        RowGroup& group = groups.emplace_back();
        for (; first != last; ++first) group.push_back(first->second);
    });
    return true;
}

bool TableObjectProxyData::GetRowsOnNumericCompare(int rowCount, UString op, double value,
                                                   const NumericIndex& index,
                                                   RowSelection& selection) {
    return OperatorSelection::Select(rowCount, op, value, index, selection);
}

bool TableObjectProxyData::GetRowsOnLexicographicCompare(int rowCount, UString op, UString value,
                                                         const ColumnIndex& index,
                                                         RowSelection& selection) {
    return OperatorSelection::Select(rowCount, op, value, index, selection);
}

}  // namespace Zavrel::Table
