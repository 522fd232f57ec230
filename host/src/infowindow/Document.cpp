#include <utility>
#include <zavrel/infowindow/InfoWindow.hpp>

namespace Zavrel::InfoWindow {

Cell::Cell(Kind kind, UString text) : m_kind(kind), m_text(std::move(text)) {}

void Cell::SetStyle(const UString& style) { m_style = style; }

void Grid::AddGridColumn(const UString& caption) { m_columns.push_back(caption); }

bool Grid::CountCell() noexcept {
    const std::size_t row = m_cells_given++ / Width();
    return m_row_limit == 0 || row < m_row_limit;
}

std::shared_ptr<Cell> Grid::Dropped() {
    if (!m_dropped) m_dropped = std::make_shared<Cell>(Cell::Kind::Text, UString());
    return m_dropped;
}

std::shared_ptr<Cell> Grid::AddIntegerCell(int value) {
    if (!CountCell()) return Dropped();
    m_cells.push_back(std::make_shared<Cell>(Cell::Kind::Integer, UString(std::to_string(value))));
    return m_cells.back();
}

std::shared_ptr<Cell> Grid::AddTextCell(const UString& text) {
    if (!CountCell()) return Dropped();
    m_cells.push_back(std::make_shared<Cell>(Cell::Kind::Text, text));
    return m_cells.back();
}

std::size_t Grid::GetRowCount() const noexcept { return (m_cells_given + Width() - 1) / Width(); }

std::size_t Grid::GetDroppedRowCount() const noexcept {
    const std::size_t rows = GetRowCount();
    return m_row_limit != 0 && rows > m_row_limit ? rows - m_row_limit : 0;
}

Section::Section(UString key, UString caption)
    : m_key(std::move(key)), m_caption(std::move(caption)), m_grid(std::make_shared<Grid>()) {}

std::shared_ptr<Section> Document::AddSection(const UString& key, const UString& caption) {
    m_sections.push_back(std::make_shared<Section>(key, caption));
    m_sections.back()->GetGrid()->SetRowLimit(m_row_limit);
    return m_sections.back();
}

std::shared_ptr<Document> GetDocument() {
    // One window per process; never destroyed, so listings made during shutdown stay safe.
    static auto* document = new std::shared_ptr<Document>(std::make_shared<Document>());
    return *document;
}

}  // namespace Zavrel::InfoWindow
