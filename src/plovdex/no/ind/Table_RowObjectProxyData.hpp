#pragma once

#include <memory>
#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_RecordAllocation.hpp>
#include <plovdex/no/ind/Table_SharedCells.hpp>
#include <vector>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// Texts in order: the cells of a row or column, a table's header names.
using UStringVector = ::Zavrel::UStringVector;
/// Tags of the host objects associated with a row.
using AssocVector = std::vector<unsigned int, Memory::SMAlloc<unsigned int>>;

/// One row of a table: its cell texts in column order and the tags of its associated objects.
/// A plain value; copies are independent of one another. The cells are never changed in place,
/// only replaced whole, so copies share them: copying a row copies no text.
class PLOVDEX_API RowObjectProxyData {
public:
    /// No cells, no assocs.
    RowObjectProxyData();
    /// The given cells; no assocs.
    explicit RowObjectProxyData(const UStringVector& cells);
    explicit RowObjectProxyData(UStringVector&& cells);
    /// The given cells, shared; no assocs.
    explicit RowObjectProxyData(SharedCells cells) noexcept;
    RowObjectProxyData(const RowObjectProxyData& other);
    RowObjectProxyData(RowObjectProxyData&& other) noexcept;
    RowObjectProxyData& operator=(const RowObjectProxyData& other);
    /// Moving a record onto itself changes nothing.
    RowObjectProxyData& operator=(RowObjectProxyData&& other) noexcept;
    ~RowObjectProxyData();

    /// A copy of the cells.
    UStringVector GetCells() const;
    void SetCells(const UStringVector& cells);
    void SetCells(UStringVector&& cells);
    /// A copy of the associated tags.
    AssocVector GetAssocs() const;
    void SetAssocs(const AssocVector& assocs);
    void SetAssocs(AssocVector&& assocs);

    /// The cells without a copy; valid while the record lives unchanged.
    CellsView ViewCells() const noexcept { return m_cells.View(); }
    /// Starts fetching what a copy of this row will touch; see SharedCells::Prefetch.
    void Prefetch() const noexcept { m_cells.Prefetch(); }
    /// The associated tags without a copy; valid while the record lives unchanged.
    const AssocVector& ViewAssocs() const noexcept { return m_assocs ? *m_assocs : NoAssocs(); }

    PLOVDEX_RECORD_ALLOCATION

private:
    // Few rows have associated objects, so a row holds them only through a pointer: a table's
    // rows then cost two words each.
    struct FreeAssocs {
        void operator()(AssocVector* assocs) const noexcept;
    };
    using OwnedAssocs = std::unique_ptr<AssocVector, FreeAssocs>;
    static const AssocVector& NoAssocs() noexcept;
    /// The tags in a block of their own; null when there are none.
    static OwnedAssocs Own(AssocVector assocs);

    SharedCells m_cells;
    OwnedAssocs m_assocs;  // null: no assocs
};

}  // namespace Zavrel::Table
