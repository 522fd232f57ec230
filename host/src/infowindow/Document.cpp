/*
 * Collects what an information window shows: a document of sections, each with a grid whose cells
 * arrive one at a time. CountCell settles each cell's row before it is stored; cells past the row
 * limit are counted but not kept. Rows fill by the grid's width until StartRow is first used, and
 * from then on each row ends where the next one starts.
 */
#include <utility>
#include <zavrel/infowindow/InfoWindow.hpp>

namespace Zavrel::InfoWindow {

Cell::Cell(Kind kind, UString text) : m_kind(kind), m_text(std::move(text)) {}

void Cell::SetStyle(const UString& style) { m_style = style; }

void Cell::SetAside(const UString& aside) { m_aside = aside; }

void Grid::AddGridColumn(const UString& caption) { m_columns.push_back(caption); }

bool Grid::CountCell() noexcept {
    std::size_t row = m_row;
    if (m_rows_started) {
        ++m_cells_in_row;
    } else {
        // With a width of 3 and 7 cells given, the next cell falls in row 7 / 3 = 2, the third
        // row.
        row = m_cells_given / Width();
    }
    ++m_cells_given;
    return m_row_limit == 0 || row < m_row_limit;
}

void Grid::StartRow() {
    if (m_rows_started && m_cells_in_row == 0) return;  // nothing added since the last start
    // Must come before the two lines below, since GetRowCount reads both fields. Four cells in a
    // width of 3 make 2 rows, so the started row gets index 2.
    m_row = GetRowCount();
    m_rows_started = true;
    m_cells_in_row = 0;
    if (m_row_limit == 0 || m_row < m_row_limit) m_row_starts.push_back(m_cells.size());
}

void Grid::CountDroppedRows(std::size_t rows) noexcept {
    if (rows == 0) return;
    // As if each row was started and given a cell: the last of them is the row being filled.
    m_row = GetRowCount() + rows - 1;
    m_rows_started = true;
    m_cells_in_row = 1;
    m_cells_given += rows;
}

std::shared_ptr<Cell> Grid::Dropped() {
    // All dropped cells share this one, which is not in m_cells, so callers can go on styling what
    // they get without the grid growing.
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

std::size_t Grid::GetRowCount() const noexcept {
    if (m_rows_started) return m_row + (m_cells_in_row > 0 ? 1 : 0);
    return (m_cells_given + Width() - 1) / Width();
}

std::size_t Grid::GetDroppedRowCount() const noexcept {
    const std::size_t rows = GetRowCount();
    return m_row_limit != 0 && rows > m_row_limit ? rows - m_row_limit : 0;
}

std::shared_ptr<Grid> Section::GetGrid() const {
    // In a grid with captions, each call ends the row being filled, so a caller must keep the grid
    // while it adds one row's cells.
    if (!m_grid->GetColumns().empty()) m_grid->StartRow();
    return m_grid;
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
