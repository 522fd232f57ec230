#include <algorithm>
#include <plovdex/no/ind/Table_CellsView.hpp>

namespace Zavrel::Table {

CellsView CellsView::OfLine(std::string_view line, char separator) noexcept {
    CellsView view;
    view.m_form = Form::Line;
    view.m_bytes = line.data();
    view.m_separator = separator;
    view.m_count = kNotCounted;
    // Only the last field decides what is kept: the line whole, or the line up to the
    // separator before a last field that is empty or one blank.
    const std::size_t lastSeparator = line.rfind(separator);
    const std::size_t lastStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    const std::string_view last = line.substr(lastStart);
    view.m_size = line.size();
    if (last.empty() || last == " ") {
        if (lastSeparator == std::string_view::npos) {
            view.m_noCells = true;
            view.m_size = 0;
        } else {
            view.m_size = lastSeparator;
        }
    }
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
            // Walk the fields of the kept part up to the one asked for, and no further.
            if (m_noCells) return false;
            std::size_t begin = 0;
            for (std::size_t field = 0; field < i; ++field) {
                const std::size_t end = FieldEnd(begin);
                if (end == m_size) return false;
                begin = end + 1;
            }
            bytes = std::string_view(m_bytes + begin, FieldEnd(begin) - begin);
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
