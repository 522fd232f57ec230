#include <plovdex/no/ind/Table_CellsView.hpp>

namespace Zavrel::Table {

CellsView CellsView::OfLine(std::string_view line, char separator) noexcept {
    CellsView view;
    view.m_form = Form::Line;
    view.m_bytes = line.data();
    view.m_size = line.size();
    view.m_separator = separator;
    std::size_t fields = 1;
    std::size_t lastStart = 0;
    for (std::size_t at = 0; at < line.size();) {
        const void* found = std::memchr(line.data() + at, separator, line.size() - at);
        if (found == nullptr) break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - line.data()) + 1;
        lastStart = at;
        ++fields;
    }
    const std::string_view last = line.substr(lastStart);
    std::size_t kept = line.size();
    if (last.empty() || last == " ") {
        --fields;
        kept = lastStart == 0 ? 0 : lastStart - 1;
    }
    view.m_count = fields;
    view.m_first = static_cast<std::uint32_t>(kept);
    return view;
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
    if (i >= m_count) return false;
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
            std::size_t begin = 0;
            for (std::size_t field = 0; field < i; ++field) begin = FieldEnd(begin) + 1;
            bytes = std::string_view(m_bytes + begin, FieldEnd(begin) - begin);
            return true;
        }
    }
    return false;
}

bool CellsView::AsLine(std::string_view& cells, char& separator) const noexcept {
    if (m_form != Form::Line) return false;
    cells = std::string_view(m_bytes, m_first);
    separator = m_separator;
    return true;
}

CellsView::const_iterator::const_iterator(const CellsView* view, std::size_t index) noexcept
    : m_view(view), m_index(index) {
    if (view->m_form == Form::Line && index < view->m_count) m_end = view->FieldEnd(0);
}

std::string_view CellsView::const_iterator::Bytes() const noexcept {
    if (m_view->m_form == Form::Line) {
        return std::string_view(m_view->m_bytes + m_begin, m_end - m_begin);
    }
    return m_view->Bytes(m_index);
}

CellsView::const_iterator& CellsView::const_iterator::operator++() noexcept {
    ++m_index;
    if (m_view->m_form == Form::Line && m_index < m_view->m_count) {
        m_begin = m_end + 1;
        m_end = m_view->FieldEnd(m_begin);
    }
    return *this;
}

}  // namespace Zavrel::Table
