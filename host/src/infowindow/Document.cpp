#include <utility>

#include <zavrel/infowindow/InfoWindow.hpp>

namespace Zavrel::InfoWindow {

Cell::Cell(Kind kind, UString text) : m_kind(kind), m_text(std::move(text)) {}

void Cell::SetStyle(const UString& style) { m_style = style; }

void Grid::AddGridColumn(const UString& caption) { m_columns.push_back(caption); }

std::shared_ptr<Cell> Grid::AddIntegerCell(int value) {
    m_cells.push_back(std::make_shared<Cell>(Cell::Kind::Integer,
                                             UString(std::to_string(value))));
    return m_cells.back();
}

std::shared_ptr<Cell> Grid::AddTextCell(const UString& text) {
    m_cells.push_back(std::make_shared<Cell>(Cell::Kind::Text, text));
    return m_cells.back();
}

Section::Section(UString key, UString caption)
    : m_key(std::move(key)), m_caption(std::move(caption)), m_grid(std::make_shared<Grid>()) {}

std::shared_ptr<Section> Document::AddSection(const UString& key, const UString& caption) {
    m_sections.push_back(std::make_shared<Section>(key, caption));
    return m_sections.back();
}

std::shared_ptr<Document> GetDocument() {
    // One window per process; never destroyed, so listings made during shutdown stay safe.
    static auto* document = new std::shared_ptr<Document>(std::make_shared<Document>());
    return *document;
}

}  // namespace Zavrel::InfoWindow
