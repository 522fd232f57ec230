#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <plovdex/no/ind/Table_CellsView.hpp>
#include <plovdex/no/ind/Table_Export.hpp>
#include <string_view>
#include <utility>
#include <vector>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/rule/IRowSources.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// Tags of the host objects associated with a row.
using AssocVector = std::vector<unsigned int, Memory::SMAlloc<unsigned int>>;

/// The name of a file rows were read from, shared by every block of one reading.
using SourceFile = std::shared_ptr<const UString>;

/// The cells of many rows in one block of memory, shared by every row and table that holds any
/// of them, and freed with its last holder; never changed once made. Either the lines of a
/// chunk of a table file as read, whose fields are found when asked for (so reading a file
/// touches each byte once and allocates per chunk, not per cell), or rows of texts packed one
/// after another. A block of a file's lines knows where they lie in the file, at a cost per
/// block, not per row.
class PLOVDEX_API CellBlock {
public:
    CellBlock(const CellBlock&) = delete;
    CellBlock& operator=(const CellBlock&) = delete;

    /// A holder of a block: copying holds it once more, and the last holder frees it.
    class Ref {
    public:
        Ref() noexcept = default;
        /// Holds `block` (which may be null) once more.
        explicit Ref(const CellBlock* block) noexcept : m_block(block) {
            if (m_block != nullptr) m_block->Retain();
        }
        Ref(const Ref& other) noexcept : Ref(other.m_block) {}
        Ref(Ref&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
        Ref& operator=(Ref other) noexcept {
            std::swap(m_block, other.m_block);
            return *this;
        }
        ~Ref() {
            if (m_block != nullptr) m_block->Release();
        }
        const CellBlock* Get() const noexcept { return m_block; }
        const CellBlock* operator->() const noexcept { return m_block; }

    private:
        const CellBlock* m_block = nullptr;
    };

    /// The lines of a chunk of a table file, their fields split at `separator` when asked for;
    /// takes the chunk's text and starts, and where its lines lie in `file` (null: none).
    static Ref OfLines(Files::LineChunk& chunk, char separator, SourceFile file = nullptr);

    std::uint32_t Rows() const noexcept { return m_rows; }
    CellsView Cells(std::uint32_t row) const noexcept {
        if (m_form == Form::Lines) {
            return CellsView::OfLine(Files::LineChunk::LineOf(m_text, m_starts, row), m_separator);
        }
        const std::uint32_t first = m_starts[row];
        return CellsView::OfPacked(m_text, first == 0 ? 0 : m_ends[first - 1], m_ends + first,
                                   m_starts[row + 1] - first);
    }
    const AssocVector& Assocs(std::uint32_t row) const noexcept {
        return m_assocs != nullptr ? m_assocs[row] : NoAssocs();
    }
    /// Where row `row` came from: none for rows made rather than read.
    std::optional<Rule::RowSource> SourceOf(std::uint32_t row) const;
    /// Starts fetching where a row's cells lie, and (a little later) the cells themselves, into
    /// the cache ahead of reading them: rows picked out of a large table lie far apart.
    void PrefetchPlace(std::uint32_t row) const noexcept { __builtin_prefetch(m_starts + row); }
    void Prefetch(std::uint32_t row) const noexcept {
        const std::uint32_t at = m_starts[row];
        __builtin_prefetch(m_text + (m_form == Form::Lines ? at : at == 0 ? 0 : m_ends[at - 1]));
    }

    /// Holds the block `holders` times more, or lets go of it as many times (a table holds a
    /// block once for each run of its rows, however many rows the run has).
    void Retain(std::uint64_t holders = 1) const noexcept {
        m_holders.fetch_add(holders, std::memory_order_relaxed);
    }
    void Release(std::uint64_t holders = 1) const noexcept {
        if (m_holders.fetch_sub(holders, std::memory_order_acq_rel) == holders) Destroy(this);
    }
    /// Lets go of the block once, as Release does, but when that was its last holder returns
    /// the block instead of freeing it, to be freed with Free; otherwise null. For many blocks
    /// let go of at once: their pages go back in a parallel loop (GiveBackPages), then they are
    /// freed, quickly (CppMemory::GiveBackPages says why).
    const CellBlock* ReleaseKept() const noexcept {
        return m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1 ? this : nullptr;
    }
    /// Gives the pages of the cells of a block that ReleaseKept returned back to the system:
    /// its rows can no longer be read, and Free still frees it.
    void GiveBackPages() const noexcept;
    /// Frees a block that ReleaseKept returned.
    static void Free(const CellBlock* block) noexcept { Destroy(block); }

    static const AssocVector& NoAssocs() noexcept;

private:
    friend class CellBlockBuilder;
    enum class Form : std::uint8_t { Lines, Packed };

    CellBlock() noexcept = default;
    ~CellBlock() = default;
    static void Destroy(const CellBlock* block) noexcept;

    mutable std::atomic<std::uint64_t> m_holders{0};
    Form m_form = Form::Packed;
    char m_separator = 0;  // Lines
    std::uint32_t m_rows = 0;
    const char* m_text = nullptr;
    const std::uint32_t* m_starts = nullptr;  // Lines: where each line starts, then the end;
                                              // Packed: each row's first text, then the count
    const std::uint32_t* m_ends = nullptr;    // Packed: where each text ends
    AssocVector* m_assocs = nullptr;          // one per row, or null when no row has any
    Files::LineStarts m_lineStarts;           // Lines: what m_starts points into
    // Where the rows came from, kept apart so that a block without one (a row made, say)
    // stays small; a packed block has one only when it holds one row.
    struct Source {
        SourceFile file;
        std::uint64_t firstLine = 0;
        std::uint64_t fileOffset = 0;  // of the first row's line
        Files::LineStarts fileStarts;  // empty: the rows follow m_starts in the file
        std::uint8_t fileScale = 1;    // file bytes per text byte, following m_starts
    };
    std::unique_ptr<const Source> m_source;
};

/// Packs rows of texts one after another into a new block.
class PLOVDEX_API CellBlockBuilder {
public:
    /// Adds a cell to the row being made.
    void AddCell(std::string_view bytes);
    /// Ends the row being made, with the given associated tags.
    void EndRow(const AssocVector& assocs = CellBlock::NoAssocs());
    /// Adds a row with the given cells and associated tags.
    void Add(const CellsView& cells, const AssocVector& assocs = CellBlock::NoAssocs()) {
        cells.ForEachBytes([this](std::string_view bytes) { AddCell(bytes); });
        EndRow(assocs);
    }
    std::uint32_t Rows() const noexcept { return static_cast<std::uint32_t>(m_firsts.size()); }
    /// The bytes of cell text added so far.
    std::size_t TextBytes() const noexcept { return m_text.size(); }
    /// The block of the rows added (null when none was), and the builder empty again. A block
    /// of one row may be given that row's source.
    CellBlock::Ref Finish(const Rule::RowSource* source = nullptr);

private:
    std::vector<char, Memory::SMAlloc<char>> m_text;
    std::vector<std::uint32_t, Memory::SMAlloc<std::uint32_t>> m_firsts;
    std::vector<std::uint32_t, Memory::SMAlloc<std::uint32_t>> m_ends;
    std::vector<AssocVector, Memory::SMAlloc<AssocVector>> m_assocs;  // empty: none so far
    std::uint32_t m_rowFirst = 0;  // the first text of the row being made
};

}  // namespace Zavrel::Table
