#include <new>
#include <plovdex/no/ind/Table_RowObjectProxyData.hpp>
#include <utility>
#include <zavrel/memory/CppMemory.hpp>

namespace Zavrel::Table {

void RowObjectProxyData::FreeAssocs::operator()(AssocVector* assocs) const noexcept {
    assocs->~AssocVector();
    Memory::CppMemory::free(assocs);
}

const AssocVector& RowObjectProxyData::NoAssocs() noexcept {
    static const AssocVector none;
    return none;
}

RowObjectProxyData::OwnedAssocs RowObjectProxyData::Own(AssocVector assocs) {
    if (assocs.empty()) return nullptr;
    void* memory = Memory::CppMemory::allocate(sizeof(AssocVector));
    return OwnedAssocs(::new (memory) AssocVector(std::move(assocs)));
}

RowObjectProxyData::RowObjectProxyData() = default;

RowObjectProxyData::RowObjectProxyData(const UStringVector& cells)
    : m_cells(SharedCells::CopyOf(cells)) {}

RowObjectProxyData::RowObjectProxyData(UStringVector&& cells)
    : m_cells(SharedCells::TakenFrom(cells)) {}

RowObjectProxyData::RowObjectProxyData(SharedCells cells) noexcept : m_cells(std::move(cells)) {}

RowObjectProxyData::RowObjectProxyData(const RowObjectProxyData& other)
    : m_cells(other.m_cells), m_assocs(other.m_assocs ? Own(*other.m_assocs) : nullptr) {}

RowObjectProxyData::RowObjectProxyData(RowObjectProxyData&& other) noexcept = default;

RowObjectProxyData& RowObjectProxyData::operator=(const RowObjectProxyData& other) {
    if (this != &other) {
        OwnedAssocs assocs = other.m_assocs ? Own(*other.m_assocs) : nullptr;
        m_cells = other.m_cells;
        m_assocs = std::move(assocs);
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

AssocVector RowObjectProxyData::GetAssocs() const { return ViewAssocs(); }

void RowObjectProxyData::SetAssocs(const AssocVector& assocs) { m_assocs = Own(assocs); }

void RowObjectProxyData::SetAssocs(AssocVector&& assocs) { m_assocs = Own(std::move(assocs)); }

}  // namespace Zavrel::Table
