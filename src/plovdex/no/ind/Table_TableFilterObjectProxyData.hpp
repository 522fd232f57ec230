#pragma once

#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_RecordAllocation.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// One row filter: the header name of the column it tests, the operator name ("Equal",
/// "NotEqual", "LessThan", "LessThanorEqual", "GreaterThan", "GreaterThanorEqual") and the text
/// that cells are compared with. A plain value.
class PLOVDEX_API TableFilterObjectProxyData {
public:
    /// Three empty texts.
    TableFilterObjectProxyData();
    /// The column, the operator and the value, in this order.
    TableFilterObjectProxyData(UString column, UString op, UString value);
    TableFilterObjectProxyData(const TableFilterObjectProxyData& other);
    TableFilterObjectProxyData(TableFilterObjectProxyData&& other) noexcept;
    TableFilterObjectProxyData& operator=(const TableFilterObjectProxyData& other);
    /// Moving a record onto itself changes nothing.
    TableFilterObjectProxyData& operator=(TableFilterObjectProxyData&& other) noexcept;
    ~TableFilterObjectProxyData();

    UString GetColumn() const;
    void SetColumn(UString column);
    UString GetOperator() const;
    void SetOperator(UString op);
    UString GetValue() const;
    void SetValue(UString value);

    PLOVDEX_RECORD_ALLOCATION

private:
    UString m_column;
    UString m_operator;
    UString m_value;
};

}  // namespace Zavrel::Table
