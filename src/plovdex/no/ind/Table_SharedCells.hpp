#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <plovdex/no/ind/Table_Export.hpp>
#include <span>
#include <string_view>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// A row's cells without a copy: a contiguous, read-only run of texts.
using CellsView = std::span<const UString>;

/// Cell texts that are never changed once made, shared by every copy that holds them: copying
/// costs a count, not the texts. The count and the texts live in one block, so a table's row
/// costs one allocation, and an empty run none at all.
class PLOVDEX_API SharedCells {
public:
    SharedCells() noexcept = default;
    /// A block holding copies of the texts.
    static SharedCells CopyOf(CellsView cells);
    /// A block the texts are moved into; `cells` keeps its capacity for reuse, emptied.
    static SharedCells TakenFrom(UStringVector& cells);
    /// A block holding texts made from the given UTF-8 bytes (a line's fields, say).
    static SharedCells MadeFrom(std::span<const std::string_view> texts);

    SharedCells(const SharedCells& other) noexcept : m_block(other.m_block) { Retain(); }
    SharedCells(SharedCells&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    SharedCells& operator=(const SharedCells& other) noexcept;
    SharedCells& operator=(SharedCells&& other) noexcept;
    ~SharedCells() { Release(); }

    /// Starts fetching the holder count into the cache ahead of a copy or release: copying rows
    /// picked out of a large table otherwise waits on memory for every one of them.
    void Prefetch() const noexcept {
        if (m_block != nullptr) __builtin_prefetch(m_block, 1);
    }

    CellsView View() const noexcept {
        return m_block != nullptr ? CellsView(Texts(m_block), m_block->count) : CellsView();
    }

private:
    struct Block {
        std::atomic<std::uint32_t> holders;
        std::uint32_t count;
    };
    static_assert(sizeof(Block) % alignof(UString) == 0, "texts follow the block's count");

    explicit SharedCells(Block* block) noexcept : m_block(block) {}
    static UString* Texts(Block* block) noexcept {
        return std::launder(reinterpret_cast<UString*>(block + 1));
    }
    /// A block with room for `count` texts, none made yet.
    static Block* Allocate(std::size_t count);
    /// A block of the texts make(i) gives for i from 0 to count - 1; none when count is 0.
    template <class Make>
    static SharedCells Made(std::size_t count, Make make);
    void Retain() noexcept {
        if (m_block != nullptr) m_block->holders.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() noexcept {
        if (m_block != nullptr && m_block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Destroy(m_block);
        }
    }
    static void Destroy(Block* block) noexcept;

    Block* m_block = nullptr;  // null: no cells
};

}  // namespace Zavrel::Table
