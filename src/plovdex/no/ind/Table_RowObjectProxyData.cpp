#include <plovdex/no/ind/Table_RowObjectProxyData.hpp>
#include <utility>

namespace Zavrel::Table {

RowObjectProxyData::RowObjectProxyData() = default;

const UStringVector& RowObjectProxyData::NoCells() noexcept {
    static const UStringVector none;
    return none;
}

RowObjectProxyData::SharedCells RowObjectProxyData::Share(UStringVector cells) {
    return std::allocate_shared<const UStringVector>(Memory::SMAlloc<UStringVector>(),
                                                     std::move(cells));
}

RowObjectProxyData::RowObjectProxyData(const UStringVector& cells) : m_cells(Share(cells)) {}

RowObjectProxyData::RowObjectProxyData(UStringVector&& cells)
    : m_cells(Share(std::move(cells))) {}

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

UStringVector RowObjectProxyData::GetCells() const { return ViewCells(); }

void RowObjectProxyData::SetCells(const UStringVector& cells) { m_cells = Share(cells); }

void RowObjectProxyData::SetCells(UStringVector&& cells) { m_cells = Share(std::move(cells)); }

AssocVector RowObjectProxyData::GetAssocs() const { return m_assocs; }

void RowObjectProxyData::SetAssocs(const AssocVector& assocs) { m_assocs = assocs; }

void RowObjectProxyData::SetAssocs(AssocVector&& assocs) noexcept { m_assocs = std::move(assocs); }

}  // namespace Zavrel::Table
