#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_ForwardIterator.hpp>
#include <span>
#include <string_view>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// The cells of a row (or any list of texts) without a copy: read-only, and valid while what it
/// views lives unchanged. Cells are kept as UTF-8 bytes in their table's blocks, so a host text
/// is made only when one is asked for: indexing and iteration give host texts, Bytes and
/// ForEachBytes give the bytes alone.
///
/// Three forms stand behind it: host texts held elsewhere (a header); the fields of a line of a
/// table file, found on demand (reaching cell i walks the fields before it, so walk them in
/// order rather than by index); texts packed one after another.
class PLOVDEX_API CellsView {
public:
    CellsView() noexcept = default;
    /// Host texts held elsewhere, such as a table's header.
    CellsView(const UStringVector& texts) noexcept  // NOLINT: a list of texts is a view of them
        : CellsView(std::span<const UString>(texts)) {}
    CellsView(std::span<const UString> texts) noexcept  // NOLINT: likewise
        : m_bytes(nullptr), m_texts(texts.data()), m_count(texts.size()), m_form(Form::Texts) {}

    /// The fields of a line of a table file: every piece between separators, less a last piece
    /// that is empty or exactly one blank (an artefact of writers that end each line with a
    /// separator). So an empty line has no cells. Costs a look at the line's last field only.
    static CellsView OfLine(std::string_view line, char separator) noexcept;
    /// `count` texts packed one after another in `bytes`, the first starting at `first` and
    /// text i ending at `ends[i]`.
    static CellsView OfPacked(const char* bytes, std::uint32_t first, const std::uint32_t* ends,
                              std::size_t count) noexcept;

    std::size_t size() const noexcept {
        if (m_count == kNotCounted) m_count = CountFields();
        return m_count;
    }
    bool empty() const noexcept { return m_form == Form::Line ? m_noCells : size() == 0; }

    /// The bytes of cell `i` (below size()).
    std::string_view Bytes(std::size_t i) const noexcept;
    /// Whether there is a cell `i`, and if so its bytes: for a line, the fields after cell i
    /// are not looked at.
    bool Find(std::size_t i, std::string_view& bytes) const noexcept;
    UString operator[](std::size_t i) const { return UString(Bytes(i)); }
    UString front() const { return (*this)[0]; }
    UString back() const { return (*this)[size() - 1]; }

    /// Calls visit(bytes) for every cell, in order.
    template <class Visit>
    void ForEachBytes(Visit visit) const {
        for (const_iterator at = begin(); at != end(); ++at) visit(at.Bytes());
    }
    /// For the fields of a line: the part of the line that holds the cells (the line less a
    /// dropped last field), which is the cells joined by `separator`; false for the other forms.
    bool AsLine(std::string_view& cells, char& separator) const noexcept;

    /// Walks the cells in order; dereferencing makes a host text.
    class const_iterator : public ForwardIterator<const_iterator, UString> {
    public:
        const_iterator() noexcept = default;
        UString operator*() const { return UString(Bytes()); }
        std::string_view Bytes() const noexcept;
        const_iterator& operator++() noexcept;
        using ForwardIterator::operator++;
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
            return a.m_index == b.m_index;
        }

    private:
        friend class CellsView;
        const_iterator(const CellsView* view, std::size_t index) noexcept;

        const CellsView* m_view = nullptr;
        std::size_t m_index = 0;
        std::size_t m_begin = 0;  // a line's field: its bytes [m_begin, m_end) of the line
        std::size_t m_end = 0;
    };
    const_iterator begin() const noexcept { return const_iterator(this, 0); }
    const_iterator end() const noexcept { return const_iterator(this, size()); }

private:
    enum class Form : std::uint8_t { Texts, Line, Packed };
    static constexpr std::size_t kNotCounted = ~std::size_t{0};

    /// The cells of a line: one more than the separators in its kept part, or none.
    std::size_t CountFields() const noexcept;
    /// The end of the field of a line that starts at `begin`.
    std::size_t FieldEnd(std::size_t begin) const noexcept {
        const void* at = std::memchr(m_bytes + begin, m_separator, m_size - begin);
        return at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - m_bytes)
                             : m_size;
    }

    const char* m_bytes = nullptr;  // Line: the line; Packed: the block's bytes
    union {
        const UString* m_texts = nullptr;  // Texts
        const std::uint32_t* m_ends;       // Packed: the end of each text
        std::size_t m_size;                // Line: the length of its kept part
    };
    // Counted when first asked for: the fields of a line are found only as far as a caller
    // goes, and the writer, which takes the kept part whole, never counts them.
    mutable std::size_t m_count = 0;
    std::uint32_t m_first = 0;  // Packed: where the first text starts
    char m_separator = 0;       // Line
    bool m_noCells = false;     // Line: an empty line, or one blank
    Form m_form = Form::Texts;
};

}  // namespace Zavrel::Table
