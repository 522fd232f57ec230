/*
 * Makes, locates and frees the shared blocks that hold table cells. A block either takes over the
 * text and line starts of a chunk read from a file, or is packed by the builder, which gathers
 * texts, their ends and row starts in vectors and copies them into one allocation. Both kinds
 * leave here inside a Ref, and the release of the last holder leads to Destroy, which has to know
 * the form to free the right memory.
 */
#include <cstring>
#include <limits>
#include <new>
#include <plovdex/no/ind/Table_CellBlock.hpp>
#include <stdexcept>
#include <zavrel/memory/CppMemory.hpp>

namespace Zavrel::Table {
namespace {

// The packed form addresses its texts with 32-bit offsets.
constexpr std::size_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

// Called before the vectors grow, so a refused cell leaves the builder as it was. An offset of
// 4294967295 still passes; one more throws.
void CheckOffset(std::size_t offset) {
    if (offset > kMaxOffset) throw std::length_error("CellBlock: more than 4 GiB of cells");
}

}  // namespace

// One shared empty vector, so that Assocs can return a reference for a block without tags.
const AssocVector& CellBlock::NoAssocs() noexcept {
    static const AssocVector none;
    return none;
}

CellBlock::Ref CellBlock::OfLines(Files::LineChunk& chunk, char separator, SourceFile file) {
    void* memory = Memory::CppMemory::allocate(sizeof(CellBlock));
    CellBlock* block = ::new (memory) CellBlock();
    block->m_form = Form::Lines;
    block->m_separator = separator;
    block->m_rows = static_cast<std::uint32_t>(chunk.Count());
    block->m_lineStarts = chunk.TakeStarts();
    // Set after the move, because the pointer must lead into the vector the block itself owns.
    block->m_starts = block->m_lineStarts.data();
    block->m_text = chunk.TakeBytes();
    if (file != nullptr && chunk.FirstLine() != 0) {
        block->m_source.reset(new Source{std::move(file), chunk.FirstLine(), chunk.FileOffset(),
                                         chunk.TakeFileStarts(),
                                         static_cast<std::uint8_t>(chunk.FileScale())});
    }
    return Ref(block);
}

// File starts of their own take precedence; otherwise a block of lines derives the byte from its
// text starts and the scale. A packed block has one row, so its stored offset is already the
// answer.
std::optional<Rule::RowSource> CellBlock::SourceOf(std::uint32_t row) const {
    if (m_source == nullptr) return std::nullopt;
    const Source& source = *m_source;
    std::uint64_t byte = source.fileOffset;
    if (!source.fileStarts.empty()) {
        byte = Files::LineChunk::FileOffsetOf(source.fileOffset, source.fileStarts, row, 1);
    } else if (m_form == Form::Lines) {
        byte =
            Files::LineChunk::FileOffsetOf(source.fileOffset, m_lineStarts, row, source.fileScale);
    }
    return Rule::RowSource{*source.file, source.firstLine + row, byte};
}

void CellBlock::GiveBackPages() const noexcept {
    // Text and line starts are allocations apart from the block here, so its fields stay readable
    // for Free.
    if (m_form == Form::Lines) {
        Memory::CppMemory::GiveBackPages(const_cast<char*>(m_text));
        Memory::CppMemory::GiveBackPages(const_cast<std::uint32_t*>(m_lineStarts.data()));
    } else {
        // The block's own fields lead its allocation, and Free reads them.
        Memory::CppMemory::GiveBackPages(const_cast<CellBlock*>(this), sizeof(CellBlock));
    }
}

void CellBlock::Destroy(const CellBlock* block) noexcept {
    CellBlock* owned = const_cast<CellBlock*>(block);
    if (owned->m_assocs != nullptr) {
        for (std::uint32_t row = 0; row < owned->m_rows; ++row) owned->m_assocs[row].~AssocVector();
        Memory::CppMemory::free(owned->m_assocs);
    }
    // A block of a file's lines holds the host's text; a packed block's texts follow it in
    // its own allocation.
    if (owned->m_form == Form::Lines) SM_free(const_cast<char*>(owned->m_text));
    // The block was built by placement new, so its destructor is run by hand, freeing the line
    // starts and source, before its memory goes.
    owned->~CellBlock();
    Memory::CppMemory::free(owned);
}

void CellBlockBuilder::AddCell(std::string_view bytes) {
    CheckOffset(m_text.size() + bytes.size());
    CheckOffset(m_ends.size() + 1);
    m_text.insert(m_text.end(), bytes.begin(), bytes.end());
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
}

// A row without cells is valid: it starts at the same text number as the row after it.
void CellBlockBuilder::EndRow(const AssocVector& assocs) {
    m_firsts.push_back(m_rowFirst);
    m_rowFirst = static_cast<std::uint32_t>(m_ends.size());
    // Tags are kept for every row once some row has any.
    if (m_assocs.empty() && assocs.empty()) return;
    // If the third row is the first with tags, two empty entries are put before it, keeping the
    // index equal to the row.
    m_assocs.resize(m_firsts.size() - 1);
    m_assocs.push_back(assocs);
}

CellBlock::Ref CellBlockBuilder::Finish(const Rule::RowSource* source) {
    if (m_firsts.empty()) return CellBlock::Ref();
    const std::size_t rows = m_firsts.size();
    // The closing count lets Cells get a row's width by subtraction. Rows "ab", "c" and "def" give
    // firsts 0, 2, 3 and ends 2, 3, 6: row 1 has 3 - 2 = 1 cell, bytes 3 to 6. End the last row
    // before this, as the count takes in every text added.
    m_firsts.push_back(static_cast<std::uint32_t>(m_ends.size()));
    // One allocation: the block, each row's first text and the count, each text's end, then
    // the texts themselves.
    const std::size_t numbers = m_firsts.size() + m_ends.size();
    // The numbers come before the text because they need alignment and chars do not.
    const std::size_t size = sizeof(CellBlock) + numbers * sizeof(std::uint32_t) + m_text.size();
    void* memory = Memory::CppMemory::allocate(size);
    CellBlock* block = ::new (memory) CellBlock();
    auto* starts = reinterpret_cast<std::uint32_t*>(block + 1);
    std::uint32_t* ends = starts + m_firsts.size();
    char* text = reinterpret_cast<char*>(ends + m_ends.size());
    std::memcpy(starts, m_firsts.data(), m_firsts.size() * sizeof(std::uint32_t));
    // Rows may have no cells, and memcpy must not be given the null pointer of an empty vector.
    if (!m_ends.empty()) std::memcpy(ends, m_ends.data(), m_ends.size() * sizeof(std::uint32_t));
    if (!m_text.empty()) std::memcpy(text, m_text.data(), m_text.size());
    block->m_form = CellBlock::Form::Packed;
    block->m_rows = static_cast<std::uint32_t>(rows);
    block->m_starts = starts;
    block->m_ends = ends;
    block->m_text = text;
    if (source != nullptr && rows == 1) {
        block->m_source.reset(new CellBlock::Source{
            std::make_shared<const UString>(source->file), source->line, source->byte, {}, 1});
    }
    // Held from here on, so the block is freed should the allocation below throw.
    CellBlock::Ref ref(block);
    if (!m_assocs.empty()) {
        auto* assocs =
            static_cast<AssocVector*>(Memory::CppMemory::allocate(rows * sizeof(AssocVector)));
        for (std::size_t row = 0; row < rows; ++row) {
            ::new (assocs + row) AssocVector(std::move(m_assocs[row]));
        }
        // Set only once every element is constructed, since Destroy runs a destructor for each
        // row.
        block->m_assocs = assocs;
    }
    m_text.clear();
    m_firsts.clear();
    m_ends.clear();
    m_assocs.clear();
    m_rowFirst = 0;
    return ref;
}

}  // namespace Zavrel::Table
