#pragma once

#include <cstdint>
#include <optional>
#include <plovdex/no/ind/Table_CellBlock.hpp>
#include <plovdex/no/ind/Table_CellsView.hpp>
#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_RecordAllocation.hpp>
#include <vector>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// Texts in order: the cells of a row or column, a table's header names.
using UStringVector = ::Zavrel::UStringVector;

/// One row of a table: its cell texts in column order and the tags of its associated objects.
/// A plain value; copies are independent of one another. The row holds a place in a block of
/// cells (its table's, as read or made), never changed in place, so copies share the block:
/// copying a row copies no text, and setting its cells or tags gives it a block of its own.
class PLOVDEX_API RowObjectProxyData {
public:
    /// No cells, no assocs.
    RowObjectProxyData() noexcept = default;
    /// The given cells; no assocs.
    explicit RowObjectProxyData(const UStringVector& cells);
    /// Row `row` of `block`, held for as long as this record lives.
    RowObjectProxyData(const CellBlock* block, std::uint32_t row) noexcept;
    RowObjectProxyData(const RowObjectProxyData& other) noexcept;
    RowObjectProxyData(RowObjectProxyData&& other) noexcept;
    RowObjectProxyData& operator=(const RowObjectProxyData& other) noexcept;
    /// Moving a record onto itself changes nothing.
    RowObjectProxyData& operator=(RowObjectProxyData&& other) noexcept;
    ~RowObjectProxyData();

    /// A copy of the cells.
    UStringVector GetCells() const;
    void SetCells(const UStringVector& cells);
    /// A copy of the associated tags.
    AssocVector GetAssocs() const;
    void SetAssocs(const AssocVector& assocs);
    /// Where the row came from: none for a row made rather than read, or whose cells or tags
    /// were set since.
    std::optional<Rule::RowSource> GetSource() const {
        return m_block != nullptr ? m_block->SourceOf(m_row) : std::nullopt;
    }
    /// Gives the row a source, its cells and tags unchanged (a row brought back from stored
    /// results).
    void SetSource(const Rule::RowSource& source);

    /// The cells without a copy; valid while the block they are in lives (as long as this
    /// record, or any copy of it, is unchanged).
    CellsView ViewCells() const noexcept {
        return m_block != nullptr ? m_block->Cells(m_row) : CellsView();
    }
    /// The associated tags without a copy; valid as the cells are.
    const AssocVector& ViewAssocs() const noexcept {
        return m_block != nullptr ? m_block->Assocs(m_row) : CellBlock::NoAssocs();
    }
    /// The block the row's cells are in (null for a row without cells or tags), and its place.
    const CellBlock* Block() const noexcept { return m_block; }
    std::uint32_t PlaceInBlock() const noexcept { return m_row; }

    PLOVDEX_RECORD_ALLOCATION

private:
    /// Makes this row the only row of a new block, with the given cells and tags.
    void Rehome(const CellsView& cells, const AssocVector& assocs,
                const Rule::RowSource* source = nullptr);

    const CellBlock* m_block = nullptr;  // held; null: no cells, no assocs
    std::uint32_t m_row = 0;
};

}  // namespace Zavrel::Table
