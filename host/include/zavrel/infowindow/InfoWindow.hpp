#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/HostApi.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::InfoWindow {

/// One cell of a grid: an integer or a text, with an optional style name ("non_bold"), and an
/// optional aside: a quiet text the page shows beside the cell's own (where a listed row came
/// from, set by whoever asked for the listing), which the text rendering leaves out.
class ZAVREL_HOST_API Cell {
public:
    enum class Kind { Integer, Text };
    Cell(Kind kind, UString text);
    void SetStyle(const UString& style);
    void SetAside(const UString& aside);
    Kind GetKind() const noexcept { return m_kind; }
    const UString& GetText() const noexcept { return m_text; }
    const UString& GetStyle() const noexcept { return m_style; }
    const UString& GetAside() const noexcept { return m_aside; }

private:
    Kind m_kind;
    UString m_text;
    UString m_style;
    UString m_aside;
};

/// Captioned columns and the cells that fill them, left to right. A listing that fetches the
/// grid of its section anew for each row (once the grid has its columns) starts a row with each
/// fetch: that row holds every cell added until the next, however many, so a row shorter or
/// longer than the captions never shifts the rows after it. Cells added without such a fetch
/// fill the columns row by row. A grid without columns is a plain sequence of cells.
///
/// A grid may keep only its first rows: the cells of later rows are counted, not kept, so a
/// listing of millions of rows costs the memory of the rows shown. The cell handed back for a
/// row past the limit is a stand-in that any number of such cells share.
class ZAVREL_HOST_API Grid {
public:
    void AddGridColumn(const UString& caption);
    std::shared_ptr<Cell> AddIntegerCell(int value);
    std::shared_ptr<Cell> AddTextCell(const UString& text);
    /// The next cell starts a row (what a fetch of the section's grid does).
    void StartRow();

    /// Keeps the cells of the first `rows` rows only; 0 keeps every row (the default). Rows are
    /// counted as the columns lay them out, so the columns are added first.
    void SetRowLimit(std::size_t rows) noexcept { m_row_limit = rows; }
    /// The rows whose cells are kept; 0: every row.
    std::size_t GetRowLimit() const noexcept { return m_row_limit; }
    /// Counts `rows` more rows, each started and given cells, without their cells: what a
    /// listing that knows the rows it has left are past the limit gives in their place.
    void CountDroppedRows(std::size_t rows) noexcept;

    const std::vector<UString>& GetColumns() const noexcept { return m_columns; }
    /// The cells kept.
    const std::vector<std::shared_ptr<Cell>>& GetCells() const noexcept { return m_cells; }
    /// Every row given, kept or not.
    std::size_t GetRowCount() const noexcept;
    /// The rows past the limit, whose cells were not kept.
    std::size_t GetDroppedRowCount() const noexcept;
    /// The kept cells that start a row, by index, ascending.
    const std::vector<std::size_t>& GetRowStarts() const noexcept { return m_row_starts; }

private:
    std::size_t Width() const noexcept { return m_columns.empty() ? 1 : m_columns.size(); }
    bool CountCell() noexcept;  // whether the cell given now is kept
    std::shared_ptr<Cell> Dropped();

    std::vector<UString> m_columns;
    std::vector<std::shared_ptr<Cell>> m_cells;
    std::size_t m_row_limit = 0;
    std::size_t m_cells_given = 0;
    std::shared_ptr<Cell> m_dropped;
    // Once a row was started: the row cells go to now, and how many it has.
    bool m_rows_started = false;
    std::size_t m_row = 0;
    std::size_t m_cells_in_row = 0;
    std::vector<std::size_t> m_row_starts;
};

class ZAVREL_HOST_API Section {
public:
    Section(UString key, UString caption);
    /// The section's grid; fetched again once the grid has its columns, it starts a row.
    std::shared_ptr<Grid> GetGrid() const;
    /// The grid, to read it (renderings).
    const Grid& Contents() const noexcept { return *m_grid; }
    const UString& GetKey() const noexcept { return m_key; }
    const UString& GetCaption() const noexcept { return m_caption; }
    /// A text the window shows beside the caption, set by whoever asked for the listing (the
    /// group a table belongs to, say); empty by default.
    void SetLabel(const UString& label) { m_label = label; }
    const UString& GetLabel() const noexcept { return m_label; }

private:
    UString m_key;
    UString m_caption;
    UString m_label;
    std::shared_ptr<Grid> m_grid;
};

/// The information window's content: sections in the order they were added.
class ZAVREL_HOST_API Document {
public:
    std::shared_ptr<Section> AddSection(const UString& key, const UString& caption);
    const std::vector<std::shared_ptr<Section>>& GetSections() const noexcept { return m_sections; }
    void Clear() noexcept { m_sections.clear(); }
    /// The row limit of the grids of sections added from now on (see Grid::SetRowLimit).
    void SetRowLimit(std::size_t rows) noexcept { m_row_limit = rows; }

private:
    std::vector<std::shared_ptr<Section>> m_sections;
    std::size_t m_row_limit = 0;
};

/// The host's information window document (one per process).
ZAVREL_HOST_API std::shared_ptr<Document> GetDocument();

/// Aligned text for a terminal: each section's caption, then its grid with the columns padded
/// to their widest cell; a grid without columns lists one cell per line. A grid that dropped
/// rows says how many below them.
ZAVREL_HOST_API std::string RenderText(const Document& document);
/// One self-contained HTML page: a heading and a table per section (AppendHtmlSections under
/// HtmlStyleSheet). Every text is escaped, and every element closed, so the page is well-formed
/// XML as well.
ZAVREL_HOST_API std::string RenderHtml(const Document& document, const std::string& title);
/// The sections alone, for a page of one's own: per section a heading of `heading_level` (2 for
/// h2) with the caption and the label, then its grid as a table: captions as header cells in
/// bold, cells in normal weight, integers and columns that hold only numbers right-aligned, and
/// below a grid that dropped rows, how many of how many are not shown. The style name becomes a
/// class of the cell.
ZAVREL_HOST_API void AppendHtmlSections(const Document& document, int heading_level,
                                        std::string& out);
/// The style sheet the sections are laid out with, for screen and print.
ZAVREL_HOST_API std::string_view HtmlStyleSheet();
/// Appends `text` with &, <, >, " and ' written as references, fit for text and attributes;
/// control characters other than tab and line ends become U+FFFD.
ZAVREL_HOST_API void AppendHtmlEscaped(std::string_view text, std::string& out);

}  // namespace Zavrel::InfoWindow
