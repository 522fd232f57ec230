/*
 * Keeps the holds on shared cell blocks balanced while row records are made, copied, moved and
 * destroyed, and swaps in a new block when a record's contents are set. Each non-null m_block
 * stands for one Retain, matched by one Release. The setters all go through Rehome, which builds a
 * one-row block from the old and new contents and assigns it over the record.
 */
#include <plovdex/no/ind/Table_RowObjectProxyData.hpp>
#include <utility>

namespace Zavrel::Table {

RowObjectProxyData::RowObjectProxyData(const UStringVector& cells) {
    Rehome(cells, CellBlock::NoAssocs());
}

RowObjectProxyData::RowObjectProxyData(const CellBlock* block, std::uint32_t row) noexcept
    : m_block(block), m_row(row) {
    if (m_block != nullptr) m_block->Retain();
}

RowObjectProxyData::RowObjectProxyData(const RowObjectProxyData& other) noexcept
    : RowObjectProxyData(other.m_block, other.m_row) {}

// The hold passes over without a Retain; the null left in `other` keeps its destructor from
// releasing it.
RowObjectProxyData::RowObjectProxyData(RowObjectProxyData&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr)), m_row(other.m_row) {}

RowObjectProxyData& RowObjectProxyData::operator=(const RowObjectProxyData& other) noexcept {
    if (this != &other) {
        // The new block is retained before `copy`, holding the old one after the swaps, releases
        // it.
        RowObjectProxyData copy(other);
        std::swap(m_block, copy.m_block);
        std::swap(m_row, copy.m_row);
    }
    return *this;
}

RowObjectProxyData& RowObjectProxyData::operator=(RowObjectProxyData&& other) noexcept {
    if (this != &other) {
        if (m_block != nullptr) m_block->Release();
        m_block = std::exchange(other.m_block, nullptr);
        m_row = other.m_row;
    }
    return *this;
}

RowObjectProxyData::~RowObjectProxyData() {
    if (m_block != nullptr) m_block->Release();
}

// The cells and tags may be this row's own: they are copied into the new block before the old
// one is let go of.
void RowObjectProxyData::Rehome(const CellsView& cells, const AssocVector& assocs,
                                const Rule::RowSource* source) {
    CellBlock::Ref block;
    // A row without cells, tags or source needs no block at all.
    if (!cells.empty() || !assocs.empty() || source != nullptr) {
        CellBlockBuilder builder;
        builder.Add(cells, assocs);
        block = builder.Finish(source);
    }
    *this = RowObjectProxyData(block.Get(), 0);
}

UStringVector RowObjectProxyData::GetCells() const {
    const CellsView cells = ViewCells();
    return UStringVector(cells.begin(), cells.end());
}

void RowObjectProxyData::SetCells(const UStringVector& cells) { Rehome(cells, ViewAssocs()); }

AssocVector RowObjectProxyData::GetAssocs() const { return ViewAssocs(); }

void RowObjectProxyData::SetAssocs(const AssocVector& assocs) { Rehome(ViewCells(), assocs); }

// Even a row without cells or tags gets a block here, as a non-null source alone makes Rehome
// build one.
void RowObjectProxyData::SetSource(const Rule::RowSource& source) {
    Rehome(ViewCells(), ViewAssocs(), &source);
}

}  // namespace Zavrel::Table
