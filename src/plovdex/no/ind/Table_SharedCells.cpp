/*
 * Makes, shares and frees the single block that holds a row's cell texts behind a holder count.
 * CopyOf, MadeFrom and TakenFrom all go through Made, which gets raw memory from Allocate and
 * constructs the texts in place; Destroy undoes both steps. A new block starts with one holder,
 * which the returned object takes over without counting itself again.
 */
#include <limits>
#include <new>
#include <plovdex/no/ind/Table_SharedCells.hpp>
#include <stdexcept>
#include <utility>
#include <zavrel/memory/CppMemory.hpp>

namespace Zavrel::Table {

SharedCells::Block* SharedCells::Allocate(std::size_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("SharedCells: too many cells in one row");
    }
    void* memory = Memory::CppMemory::allocate(sizeof(Block) + count * sizeof(UString));
    Block* block = ::new (memory) Block{{1}, static_cast<std::uint32_t>(count)};
    return block;
}

template <class Make>
SharedCells SharedCells::Made(std::size_t count, Make make) {
    if (count == 0) return SharedCells();
    Block* block = Allocate(count);
    UString* texts = Texts(block);
    std::size_t made = 0;
    try {
        for (; made < count; ++made) ::new (texts + made) UString(make(made));
    } catch (...) {
        // Only the texts made so far may be destroyed: if the maker throws at index 3, count
        // becomes 3 and Destroy ends texts 0 to 2 before freeing the memory.
        block->count = static_cast<std::uint32_t>(made);
        Destroy(block);
        throw;
    }
    return SharedCells(block);
}

SharedCells SharedCells::CopyOf(CellsView cells) {
    return Made(cells.size(), [cells](std::size_t i) -> const UString& { return cells[i]; });
}

SharedCells SharedCells::MadeFrom(std::span<const std::string_view> texts) {
    return Made(texts.size(), [texts](std::size_t i) { return UString(texts[i]); });
}

SharedCells SharedCells::TakenFrom(UStringVector& cells) {
    SharedCells taken = Made(cells.size(), [&cells](std::size_t i) { return std::move(cells[i]); });
    cells.clear();
    return taken;
}

SharedCells& SharedCells::operator=(const SharedCells& other) noexcept {
    if (m_block != other.m_block) {
        SharedCells copy(other);
        std::swap(m_block, copy.m_block);
    }
    return *this;
}

SharedCells& SharedCells::operator=(SharedCells&& other) noexcept {
    if (this != &other) {
        // Both objects may share one block: this drops one hold, and other's hold, taken over
        // next, keeps the block alive.
        Release();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

void SharedCells::Destroy(Block* block) noexcept {
    UString* texts = Texts(block);
    for (std::uint32_t i = 0; i < block->count; ++i) texts[i].~UString();
    block->~Block();
    Memory::CppMemory::free(block);
}

}  // namespace Zavrel::Table
