#include <plovdex/no/ind/Table_RowObjectProxyData.hpp>
#include <utility>

namespace Zavrel::Table {

RowObjectProxyData::RowObjectProxyData() = default;

RowObjectProxyData::RowObjectProxyData(const UStringVector& cells)
    : m_cells(SharedCells::CopyOf(cells)) {}

RowObjectProxyData::RowObjectProxyData(UStringVector&& cells)
    : m_cells(SharedCells::TakenFrom(cells)) {}

RowObjectProxyData::RowObjectProxyData(const RowObjectProxyData& other) = default;

RowObjectProxyData::RowObjectProxyData(RowObjectProxyData&& other) noexcept = default;

RowObjectProxyData& RowObjectProxyData::operator=(const RowObjectProxyData& other) {
    if (this != &other) {
        m_cells = other.m_cells;
        m_assocs = other.m_assocs;
    }
    return *this;
}

RowObjectProxyData& RowObjectProxyData::operator=(RowObjectProxyData&& other) noexcept {
    if (this != &other) {
        m_cells = std::move(other.m_cells);
        m_assocs = std::move(other.m_assocs);
    }
    return *this;
}

RowObjectProxyData::~RowObjectProxyData() = default;

UStringVector RowObjectProxyData::GetCells() const {
    const CellsView cells = ViewCells();
    return UStringVector(cells.begin(), cells.end());
}

void RowObjectProxyData::SetCells(const UStringVector& cells) {
    m_cells = SharedCells::CopyOf(cells);
}

void RowObjectProxyData::SetCells(UStringVector&& cells) {
    m_cells = SharedCells::TakenFrom(cells);
}

AssocVector RowObjectProxyData::GetAssocs() const { return m_assocs; }

void RowObjectProxyData::SetAssocs(const AssocVector& assocs) { m_assocs = assocs; }

void RowObjectProxyData::SetAssocs(AssocVector&& assocs) noexcept { m_assocs = std::move(assocs); }

}  // namespace Zavrel::Table
