/*
 * Holds the three texts of a filter as one value, with copying and moving defined here. Nothing is
 * validated: a field accepts any text, and a setter replaces its own field without touching the
 * others.
 */
#include <plovdex/no/ind/Table_TableFilterObjectProxyData.hpp>
#include <utility>

namespace Zavrel::Table {

TableFilterObjectProxyData::TableFilterObjectProxyData() = default;

TableFilterObjectProxyData::TableFilterObjectProxyData(UString column, UString op, UString value)
    : m_column(std::move(column)), m_operator(std::move(op)), m_value(std::move(value)) {}

TableFilterObjectProxyData::TableFilterObjectProxyData(const TableFilterObjectProxyData& other) =
    default;

// Being noexcept lets std::vector move records when it grows instead of copying them.
TableFilterObjectProxyData::TableFilterObjectProxyData(
    TableFilterObjectProxyData&& other) noexcept = default;

TableFilterObjectProxyData& TableFilterObjectProxyData::operator=(
    const TableFilterObjectProxyData& other) {
    if (this != &other) {
        m_column = other.m_column;
        m_operator = other.m_operator;
        m_value = other.m_value;
    }
    return *this;
}

TableFilterObjectProxyData& TableFilterObjectProxyData::operator=(
    TableFilterObjectProxyData&& other) noexcept {
    // A text moved onto itself need not keep its content, hence the test.
    if (this != &other) {
        m_column = std::move(other.m_column);
        m_operator = std::move(other.m_operator);
        m_value = std::move(other.m_value);
    }
    return *this;
}

TableFilterObjectProxyData::~TableFilterObjectProxyData() = default;

UString TableFilterObjectProxyData::GetColumn() const { return m_column; }

// Taking the text by value lets a caller move one in; the getters return values, so no reference
// into the record gets out.
void TableFilterObjectProxyData::SetColumn(UString column) { m_column = std::move(column); }

UString TableFilterObjectProxyData::GetOperator() const { return m_operator; }

void TableFilterObjectProxyData::SetOperator(UString op) { m_operator = std::move(op); }

UString TableFilterObjectProxyData::GetValue() const { return m_value; }

void TableFilterObjectProxyData::SetValue(UString value) { m_value = std::move(value); }

}  // namespace Zavrel::Table
