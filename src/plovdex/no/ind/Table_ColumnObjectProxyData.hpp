#pragma once

#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_RecordAllocation.hpp>
#include <plovdex/no/ind/Table_RowObjectProxyData.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// One column of a table: its header name and its cell texts in row order. A plain value;
/// copies are deep.
class PLOVDEX_API ColumnObjectProxyData {
public:
    /// Empty header, no cells.
    ColumnObjectProxyData();
    ColumnObjectProxyData(const UString& header, const UStringVector& cells);
    ColumnObjectProxyData(const UString& header, UStringVector&& cells);
    ColumnObjectProxyData(const ColumnObjectProxyData& other);
    ColumnObjectProxyData(ColumnObjectProxyData&& other) noexcept;
    ColumnObjectProxyData& operator=(const ColumnObjectProxyData& other);
    /// Moving a record onto itself changes nothing.
    ColumnObjectProxyData& operator=(ColumnObjectProxyData&& other) noexcept;
    ~ColumnObjectProxyData();

    UString GetHeader() const;
    void SetHeader(const UString& header);
    /// A copy of the cells.
    UStringVector GetCells() const;
    void SetCells(const UStringVector& cells);
    void SetCells(UStringVector&& cells) noexcept;

    /// The cells without a copy; valid while the record lives unchanged.
    const UStringVector& ViewCells() const noexcept { return m_cells; }

    PLOVDEX_RECORD_ALLOCATION

private:
    UString m_header;
    UStringVector m_cells;
};

}  // namespace Zavrel::Table
