#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <utility>

namespace Zavrel::Table {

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

void TableObjectProxyData::UpdateTableColumnData() {}

void TableObjectProxyData::ClearTableColumnData() { m_columnData.clear(); }

bool TableObjectProxyData::GetColumn(UString, UStringVector&) { return false; }

bool TableObjectProxyData::GetRowsForColumnValue(int, UString, UString, UString, RowSelection&) {
    return false;
}

bool TableObjectProxyData::GroupTableRowsByColumn(UString, RowGroups&, UStringVector&) {
    return false;
}

bool TableObjectProxyData::GetRowsOnNumericCompare(int, UString, double, const NumericIndex&,
                                                   RowSelection&) {
    return false;
}

bool TableObjectProxyData::GetRowsOnLexicographicCompare(int, UString, UString, const ColumnIndex&,
                                                         RowSelection&) {
    return false;
}

}  // namespace Zavrel::Table
