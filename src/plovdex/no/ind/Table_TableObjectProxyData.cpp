#include <algorithm>
#include <cstddef>
#include <map>
#include <plovdex/no/ind/Table_NumberReader.hpp>
#include <plovdex/no/ind/Table_OperatorSelection.hpp>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <unordered_map>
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
        m_pendingColumns = other.m_pendingColumns;
    }
    return *this;
}

TableObjectProxyData& TableObjectProxyData::operator=(TableObjectProxyData&& other) noexcept {
    if (this != &other) {
        m_title = std::move(other.m_title);
        m_columns = std::move(other.m_columns);
        m_rows = std::move(other.m_rows);
        m_columnData = std::move(other.m_columnData);
        m_pendingColumns = std::move(other.m_pendingColumns);
        other.m_pendingColumns.clear();
    }
    return *this;
}

TableObjectProxyData::~TableObjectProxyData() = default;

UString TableObjectProxyData::GetTitle() const { return m_title; }

void TableObjectProxyData::SetTitle(UString title) { m_title = std::move(title); }

UStringVector TableObjectProxyData::GetColumns() const { return m_columns; }

void TableObjectProxyData::SetColumns(const UStringVector& columns) {
    FillPendingIndexes();
    m_columns = columns;
}

void TableObjectProxyData::SetColumns(UStringVector&& columns) {
    FillPendingIndexes();
    m_columns = std::move(columns);
}

RowVector TableObjectProxyData::GetRows() const { return m_rows; }

void TableObjectProxyData::SetRows(const RowVector& rows) {
    FillPendingIndexes();
    m_rows = rows;
}

void TableObjectProxyData::SetRows(RowVector&& rows) {
    FillPendingIndexes();
    m_rows = std::move(rows);
}

RowsStrings TableObjectProxyData::GetRowsStrings() const {
    RowsStrings result;
    result.reserve(m_rows.size());
    for (const RowObjectProxyData& row : m_rows) {
        const CellsView cells = row.ViewCells();
        result.emplace_back(cells.begin(), cells.end());
    }
    return result;
}

void TableObjectProxyData::SetRowsStrings(RowsStrings rows) {
    RowVector newRows;
    newRows.reserve(rows.size());
    // The argument is our own copy, so its cells can be moved into the new rows.
    for (UStringVector& cells : rows) newRows.emplace_back(std::move(cells));
    FillPendingIndexes();
    m_rows = std::move(newRows);
}

void TableObjectProxyData::UpdateTableColumnData() {
    if (!m_columnData.empty()) return;
    // Built aside and swapped in, so a failure half way leaves the cache not built.
    ColumnCache cache;
    ColumnPositions pending;
    // Among header names equal ignoring case the leftmost keeps the entry, so only the columns
    // that own an entry are indexed at all.
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (cache.try_emplace(m_columns[c].trim()).second) pending.push_back(c);
    }
    m_columnData = std::move(cache);
    m_pendingColumns = std::move(pending);
}

void TableObjectProxyData::ClearTableColumnData() {
    m_columnData.clear();
    m_pendingColumns.clear();
}

namespace {

// The position among `pending` of the column whose trimmed header name is `key`, or null.
const std::size_t* PendingPosition(
    const UStringVector& columns,
    const std::vector<std::size_t, Memory::SMAlloc<std::size_t>>& pending, const UString& key) {
    for (const std::size_t& c : pending) {
        if (UString::BytewiseComparatorNoCase::Compare(columns[c].trim(), key) == 0) return &c;
    }
    return nullptr;
}

}  // namespace

ColumnIndex* TableObjectProxyData::FindColumnIndex(const UString& name) {
    const auto found = m_columnData.find(name);
    if (found == m_columnData.end()) return nullptr;
    if (const std::size_t* c = PendingPosition(m_columns, m_pendingColumns, found->first)) {
        FillIndexes(ColumnPositions{*c});
    }
    return &found->second;
}

template <class Visit>
bool TableObjectProxyData::ForEachColumnEntry(const UString& name, Visit visit) {
    const auto found = m_columnData.find(name);
    if (found == m_columnData.end()) return false;
    if (const std::size_t* pending = PendingPosition(m_columns, m_pendingColumns, found->first)) {
        const std::size_t c = *pending;
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            const CellsView cells = m_rows[r].ViewCells();
            if (c < cells.size()) visit(cells[c].trim(), static_cast<int>(r));
        }
    } else {
        found->second.for_each_unordered(
            [&visit](const auto& entry) { visit(entry.first, entry.second); });
    }
    return true;
}

void TableObjectProxyData::FillIndexes(const ColumnPositions& columns) {
    // Filled aside and moved in, so a failure half way leaves them pending.
    std::vector<ColumnIndex, Memory::SMAlloc<ColumnIndex>> filled(columns.size());
    for (ColumnIndex& index : filled) ReserveEntries(index, m_rows.size());
    // Row by row: each row's cells are read once, while every index still receives its rows
    // in ascending order.
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const CellsView cells = m_rows[r].ViewCells();
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (columns[k] < cells.size()) {
                filled[k].emplace(cells[columns[k]].trim(), static_cast<int>(r));
            }
        }
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
        m_columnData.find(m_columns[columns[k]].trim())->second = std::move(filled[k]);
        std::erase(m_pendingColumns, columns[k]);
    }
}

void TableObjectProxyData::FillPendingIndexes() {
    if (!m_pendingColumns.empty()) FillIndexes(ColumnPositions(m_pendingColumns));
}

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
    const ColumnIndex* const column = FindColumnIndex(name);
    if (column == nullptr) return false;
    const ColumnIndex& index = *column;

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
    const UString name = column.trim();
    if (m_columnData.find(name) == m_columnData.end()) return false;

    // Numbers only when the value and every key read as numbers; the first key that does not
    // makes the whole column compare as text for this call.
    const NumberReader reader;
    double number = 0.0;
    if (reader.Read(value, number)) {
        NumericIndex numericIndex;
        ReserveEntries(numericIndex, m_rows.size());
        bool allNumbers = true;
        UString previousKey;
        double previousNumber = 0.0;
        bool havePrevious = false;
        ForEachColumnEntry(name, [&](const UString& key, int row) {
            if (!allNumbers) return;
            // A text equal to the one read just before is not read again.
            if (!havePrevious || previousKey.view() != key.view()) {
                if (!reader.Read(key, previousNumber)) {
                    allNumbers = false;
                    return;
                }
                previousKey = key;
                havePrevious = true;
            }
            numericIndex.emplace(previousNumber, row);
        });
        if (allNumbers) {
            return GetRowsOnNumericCompare(rowCount, std::move(op), number, numericIndex,
                                           selection);
        }
    }
    return GetRowsOnLexicographicCompare(rowCount, std::move(op), std::move(value),
                                         *FindColumnIndex(name), selection);
}

bool TableObjectProxyData::GroupTableRowsByColumn(UString column, RowGroups& groups,
                                                  UStringVector& values) {
    // A grouped column has few distinct texts, so one pass gathering the entries under their
    // text costs less than putting the whole index in text order.
    struct Group {
        UString text;  // the text of the group's lowest row
        int lowestRow = 0;
        RowGroup rows;
    };
    using GroupsByText = std::map<UString, Group, UString::BytewiseComparatorNoCase,
                                  Memory::SMAlloc<std::pair<const UString, Group>>>;
    GroupsByText byText;
    // Most rows repeat a text some row before them had byte for byte; a hash lookup finds its
    // group faster than the ordered, case-ignoring search. Only the first texts are kept there,
    // so a column of mostly distinct texts does not pay for a second map of them all.
    constexpr std::size_t kRememberedTexts = 4096;
    std::unordered_map<UString, GroupsByText::iterator, std::hash<UString>, std::equal_to<>,
                       Memory::SMAlloc<std::pair<const UString, GroupsByText::iterator>>>
        seen;
    const bool found = ForEachColumnEntry(column, [&](const UString& text, int row) {
        GroupsByText::iterator at;
        if (const auto known = seen.find(text); known != seen.end()) {
            at = known->second;
        } else {
            at = byText.lower_bound(text);
            if (at == byText.end() || byText.key_comp()(text, at->first)) {
                at = byText.emplace_hint(at, text, Group{text, row, {}});
            }
            if (seen.size() < kRememberedTexts) seen.emplace(text, at);
        }
        if (row < at->second.lowestRow) {
            at->second.text = text;
            at->second.lowestRow = row;
        }
        at->second.rows.push_back(row);
    });
    if (!found) return false;
    for (auto& [text, group] : byText) {
        if (!std::is_sorted(group.rows.begin(), group.rows.end())) {
            std::sort(group.rows.begin(), group.rows.end());
        }
        values.push_back(std::move(group.text));
        groups.push_back(std::move(group.rows));
    }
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
