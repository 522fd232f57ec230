#include <algorithm>
#include <bit>
#include <plovdex/no/ind/Table_CellsView.hpp>
#include <zavrel/text/TableLineCells.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zavrel::Table {
namespace {

constexpr std::size_t kBlock = 16;

// One bit for each of the `count` (at most kBlock) bytes at `p` that is `separator`, the first
// byte's the lowest.
unsigned SeparatorBits(const char* p, std::size_t count, char separator) noexcept {
#if defined(__SSE2__)
    if (count == kBlock) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(separator))));
    }
#endif
    unsigned bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (p[i] == separator) bits |= 1u << i;
    }
    return bits;
}

// Field `field` of the `size` bytes at `line`: its start and end, found a block of bytes at a
// time rather than separator by separator. False when the line has fewer fields.
bool FindField(const char* line, std::size_t size, char separator, std::size_t field,
               std::size_t& begin, std::size_t& end) noexcept {
    std::size_t toPass = field;  // separators still to pass before the field begins
    begin = 0;
    for (std::size_t at = 0; at < size; at += kBlock) {
        unsigned bits = SeparatorBits(line + at, std::min(kBlock, size - at), separator);
        // Bit by bit: a count of the bits would be a call where the processor may lack one.
        for (; toPass > 0 && bits != 0; --toPass) {
            begin = at + static_cast<std::size_t>(std::countr_zero(bits)) + 1;
            bits &= bits - 1;
        }
        if (toPass == 0 && bits != 0) {
            end = at + static_cast<std::size_t>(std::countr_zero(bits));
            return true;
        }
    }
    if (toPass > 0) return false;
    end = size;
    return true;
}

}  // namespace

CellsView CellsView::OfLine(std::string_view line, char separator) noexcept {
    CellsView view;
    view.m_form = Form::Line;
    view.m_bytes = line.data();
    view.m_separator = separator;
    view.m_count = kNotCounted;
    // Only the last field decides what is kept: the line whole, or the line up to the
    // separator before a last field that is no cell.
    const Text::KeptCells kept = Text::KeptCellsOf(line, separator);
    view.m_size = kept.size;
    view.m_noCells = kept.none;
    return view;
}

std::size_t CellsView::CountFields() const noexcept {
    if (m_noCells) return 0;
    return static_cast<std::size_t>(std::count(m_bytes, m_bytes + m_size, m_separator)) + 1;
}

CellsView CellsView::OfPacked(const char* bytes, std::uint32_t first, const std::uint32_t* ends,
                              std::size_t count) noexcept {
    CellsView view;
    view.m_form = Form::Packed;
    view.m_bytes = bytes;
    view.m_ends = ends;
    view.m_first = first;
    view.m_count = count;
    return view;
}

std::string_view CellsView::Bytes(std::size_t i) const noexcept {
    std::string_view bytes;
    Find(i, bytes);
    return bytes;
}

bool CellsView::Find(std::size_t i, std::string_view& bytes) const noexcept {
    if (m_form != Form::Line && i >= m_count) return false;
    switch (m_form) {
        case Form::Texts:
            bytes = m_texts[i].view();
            return true;
        case Form::Packed: {
            const std::uint32_t begin = i == 0 ? m_first : m_ends[i - 1];
            bytes = std::string_view(m_bytes + begin, m_ends[i] - begin);
            return true;
        }
        case Form::Line: {
            // Walk the kept part up to the field asked for, and no further.
            if (m_noCells) return false;
            std::size_t begin = 0;
            std::size_t end = 0;
            if (!FindField(m_bytes, m_size, m_separator, i, begin, end)) return false;
            bytes = std::string_view(m_bytes + begin, end - begin);
            return true;
        }
    }
    return false;
}

bool CellsView::AsLine(std::string_view& cells, char& separator) const noexcept {
    if (m_form != Form::Line) return false;
    cells = std::string_view(m_bytes, m_size);
    separator = m_separator;
    return true;
}

CellsView::const_iterator::const_iterator(const CellsView* view, std::size_t index) noexcept
    : m_view(view), m_index(index) {
    if (view->m_form == Form::Line && index == 0 && !view->m_noCells) m_end = view->FieldEnd(0);
}

std::string_view CellsView::const_iterator::Bytes() const noexcept {
    if (m_view->m_form == Form::Line) {
        return std::string_view(m_view->m_bytes + m_begin, m_end - m_begin);
    }
    return m_view->Bytes(m_index);
}

CellsView::const_iterator& CellsView::const_iterator::operator++() noexcept {
    ++m_index;
    if (m_view->m_form == Form::Line && m_end < m_view->m_size) {
        m_begin = m_end + 1;
        m_end = m_view->FieldEnd(m_begin);
    }
    return *this;
}

}  // namespace Zavrel::Table
