/*
 * Stores a column's header and cells as two independent members. Copies duplicate both; the rvalue
 * overloads take over the caller's cell vector instead, so a long column can be handed on without
 * copying its texts.
 */
#include <plovdex/no/ind/Table_ColumnObjectProxyData.hpp>
#include <utility>

namespace Zavrel::Table {

ColumnObjectProxyData::ColumnObjectProxyData() = default;

ColumnObjectProxyData::ColumnObjectProxyData(const UString& header, const UStringVector& cells)
    : m_header(header), m_cells(cells) {}

// Only the cells are moved; the header is still copied.
ColumnObjectProxyData::ColumnObjectProxyData(const UString& header, UStringVector&& cells)
    : m_header(header), m_cells(std::move(cells)) {}

ColumnObjectProxyData::ColumnObjectProxyData(const ColumnObjectProxyData& other) = default;

ColumnObjectProxyData::ColumnObjectProxyData(ColumnObjectProxyData&& other) noexcept = default;

ColumnObjectProxyData& ColumnObjectProxyData::operator=(const ColumnObjectProxyData& other) {
    if (this != &other) {
        m_header = other.m_header;
        m_cells = other.m_cells;
    }
    return *this;
}

ColumnObjectProxyData& ColumnObjectProxyData::operator=(ColumnObjectProxyData&& other) noexcept {
    // Without this check a self-move could leave the header and cells in an unspecified state.
    if (this != &other) {
        m_header = std::move(other.m_header);
        m_cells = std::move(other.m_cells);
    }
    return *this;
}

ColumnObjectProxyData::~ColumnObjectProxyData() = default;

UString ColumnObjectProxyData::GetHeader() const { return m_header; }

void ColumnObjectProxyData::SetHeader(const UString& header) { m_header = header; }

// Each call copies the vector; ViewCells suits a loop that only reads.
UStringVector ColumnObjectProxyData::GetCells() const { return m_cells; }

void ColumnObjectProxyData::SetCells(const UStringVector& cells) { m_cells = cells; }

void ColumnObjectProxyData::SetCells(UStringVector&& cells) noexcept { m_cells = std::move(cells); }

}  // namespace Zavrel::Table
