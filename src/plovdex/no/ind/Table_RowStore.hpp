#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <plovdex/no/ind/Table_CellBlock.hpp>
#include <plovdex/no/ind/Table_CellsView.hpp>
#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_ForwardIterator.hpp>
#include <plovdex/no/ind/Table_RowObjectProxyData.hpp>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>
#include <zavrel/memory/SMAlloc.hpp>

namespace Zavrel::Table {

/// A table's rows, in row order.
using RowVector = std::vector<RowObjectProxyData, Memory::SMAlloc<RowObjectProxyData>>;

/// The rows a table record holds: runs of rows that lie in one cell block each. A run of a
/// block's rows in the block's order (a chunk of a file as read) costs nothing per row; a run
/// of rows picked out of a block costs one number per row. A run holds its block once, so
/// copying or picking rows, and releasing them, costs per run rather than per row. Rows are
/// handed out as records on request.
class PLOVDEX_API RowStore {
public:
    RowStore() noexcept = default;
    /// The given rows, in order.
    explicit RowStore(const RowVector& rows);
    RowStore(const RowStore& other);
    RowStore(RowStore&& other) noexcept;
    RowStore& operator=(const RowStore& other);
    RowStore& operator=(RowStore&& other) noexcept;
    ~RowStore();

    std::size_t size() const noexcept { return m_rows; }
    bool empty() const noexcept { return m_rows == 0; }
    /// Row `row` (below size()) as a record of its own.
    RowObjectProxyData operator[](std::size_t row) const noexcept;
    RowObjectProxyData front() const noexcept { return (*this)[0]; }
    RowObjectProxyData back() const noexcept { return (*this)[m_rows - 1]; }
    /// The cells and tags of row `row` without a copy; valid while this store is unchanged.
    CellsView CellsOf(std::size_t row) const noexcept;
    const AssocVector& AssocsOf(std::size_t row) const noexcept;
    /// Where row `row` (below size()) came from; none for a row made rather than read.
    std::optional<Rule::RowSource> SourceOf(std::size_t row) const;

    /// Copies of every row, in order.
    RowVector ToRows() const;
    void clear() noexcept;

    /// Appends one row.
    void Append(const RowObjectProxyData& row) { Append(row.Block(), row.PlaceInBlock()); }
    /// Appends the row at `place` of `block` (null: a row without cells or tags).
    void Append(const CellBlock* block, std::uint32_t place);
    /// Appends every row of `block`, in the block's order.
    void AppendBlock(const CellBlock* block);
    /// Appends every row of `rows`, in order, emptying it.
    void Append(RowStore&& rows);

    /// The rows at the given indexes (each below size()), in the order given; many are picked
    /// on the host's threads.
    RowStore Pick(std::span<const int> rows) const;

    /// Calls visit(row, cells) for every row from `begin` to `end` (at most size()), in order.
    template <class Visit>
    void ForEachCells(std::size_t begin, std::size_t end, Visit visit) const {
        if (begin >= end) return;
        // Picked rows lie far apart in their block: where they are, and then the rows themselves,
        // are fetched a few rows ahead, so that the waits for memory overlap.
        constexpr std::size_t kPlaceAhead = 16;
        constexpr std::size_t kCellsAhead = 8;
        std::size_t run = RunOf(begin);
        for (std::size_t row = begin; row < end; ++run) {
            const Run& at = m_runs[run];
            const std::size_t last = std::min(end, at.firstRow + at.count);
            const bool picked = at.block != nullptr && at.slot != kInOrder;
            for (; row < last; ++row) {
                const std::size_t k = row - at.firstRow;
                if (picked && k + kPlaceAhead < at.count) {
                    at.block->PrefetchPlace(m_places[at.slot + k + kPlaceAhead]);
                }
                if (picked && k + kCellsAhead < at.count) {
                    at.block->Prefetch(m_places[at.slot + k + kCellsAhead]);
                }
                visit(row, at.block != nullptr ? at.block->Cells(PlaceOf(at, k)) : CellsView());
            }
        }
    }

    /// Walks the rows in order; dereferencing makes a record of the row.
    class const_iterator : public ForwardIterator<const_iterator, RowObjectProxyData> {
    public:
        const_iterator() noexcept = default;
        RowObjectProxyData operator*() const noexcept;
        CellsView Cells() const noexcept;
        const_iterator& operator++() noexcept;
        using ForwardIterator::operator++;
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
            return a.m_row == b.m_row;
        }

    private:
        friend class RowStore;
        const_iterator(const RowStore* store, std::size_t row, std::size_t run) noexcept
            : m_store(store), m_row(row), m_run(run) {}

        const RowStore* m_store = nullptr;
        std::size_t m_row = 0;
        std::size_t m_run = 0;
    };
    const_iterator begin() const noexcept { return const_iterator(this, 0, 0); }
    const_iterator end() const noexcept { return const_iterator(this, m_rows, m_runs.size()); }

private:
    static constexpr std::size_t kInOrder = std::numeric_limits<std::size_t>::max();

    struct Run {
        const CellBlock* block;  // held once by the run; null: rows without cells or tags
        std::size_t firstRow;    // the run's first row in the store
        std::size_t slot;        // kInOrder: the block's rows from firstPlace on; otherwise
                                 // the run's places start at m_places[slot]
        std::uint32_t firstPlace;
        std::uint32_t count;
    };

    /// The run that holds row `row` (below size()).
    std::size_t RunOf(std::size_t row) const noexcept;
    std::uint32_t PlaceOf(const Run& run, std::size_t k) const noexcept {
        return run.slot == kInOrder ? run.firstPlace + static_cast<std::uint32_t>(k)
                                    : m_places[run.slot + k];
    }
    void ReleaseRuns() noexcept;
    /// Pick, on the calling thread.
    RowStore PickInTurn(std::span<const int> rows) const;
    /// The rows of `parts`, one after another, emptying them.
    static RowStore Joined(std::span<RowStore> parts);

    /// The host's allocator, but resizing leaves new numbers unset: a join writes every one
    /// of them, and zeroing them first would touch them all once more on one thread.
    template <class T>
    struct Unset : Memory::SMAlloc<T> {
        template <class U>
        struct rebind {
            using other = Unset<U>;
        };
        Unset() noexcept = default;
        template <class U>
        constexpr Unset(const Unset<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    std::vector<Run, Unset<Run>> m_runs;
    std::vector<std::uint32_t, Unset<std::uint32_t>> m_places;
    std::size_t m_rows = 0;
};

/// Makes the rows of a new table from texts, packed into blocks of a few megabytes each.
class PLOVDEX_API PackedRows {
public:
    /// Adds a cell to the row being made.
    void AddCell(std::string_view bytes) { m_block.AddCell(bytes); }
    /// Ends the row being made, with the given associated tags.
    void EndRow(const AssocVector& assocs = CellBlock::NoAssocs());
    /// Adds a row with the given cells and associated tags.
    void Add(const CellsView& cells, const AssocVector& assocs = CellBlock::NoAssocs()) {
        cells.ForEachBytes([this](std::string_view bytes) { AddCell(bytes); });
        EndRow(assocs);
    }
    /// The rows added, and the maker empty again.
    RowStore Finish();

private:
    void Seal();

    CellBlockBuilder m_block;
    RowStore m_rows;
};

}  // namespace Zavrel::Table
