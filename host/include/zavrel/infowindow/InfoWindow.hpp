#pragma once

#include <memory>
#include <string>
#include <vector>

#include <zavrel/HostApi.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::InfoWindow {

/// One cell of a grid: an integer or a text, with an optional style name ("non_bold").
class ZAVREL_HOST_API Cell {
public:
    enum class Kind { Integer, Text };
    Cell(Kind kind, UString text);
    void SetStyle(const UString& style);
    Kind GetKind() const noexcept { return m_kind; }
    const UString& GetText() const noexcept { return m_text; }
    const UString& GetStyle() const noexcept { return m_style; }

private:
    Kind m_kind;
    UString m_text;
    UString m_style;
};

/// Captioned columns and the cells that fill them, row by row, left to right. A grid without
/// columns is a plain sequence of cells.
class ZAVREL_HOST_API Grid {
public:
    void AddGridColumn(const UString& caption);
    std::shared_ptr<Cell> AddIntegerCell(int value);
    std::shared_ptr<Cell> AddTextCell(const UString& text);

    const std::vector<UString>& GetColumns() const noexcept { return m_columns; }
    const std::vector<std::shared_ptr<Cell>>& GetCells() const noexcept { return m_cells; }

private:
    std::vector<UString> m_columns;
    std::vector<std::shared_ptr<Cell>> m_cells;
};

class ZAVREL_HOST_API Section {
public:
    Section(UString key, UString caption);
    std::shared_ptr<Grid> GetGrid() const noexcept { return m_grid; }
    const UString& GetKey() const noexcept { return m_key; }
    const UString& GetCaption() const noexcept { return m_caption; }

private:
    UString m_key;
    UString m_caption;
    std::shared_ptr<Grid> m_grid;
};

/// The information window's content: sections in the order they were added.
class ZAVREL_HOST_API Document {
public:
    std::shared_ptr<Section> AddSection(const UString& key, const UString& caption);
    const std::vector<std::shared_ptr<Section>>& GetSections() const noexcept {
        return m_sections;
    }
    void Clear() noexcept { m_sections.clear(); }

private:
    std::vector<std::shared_ptr<Section>> m_sections;
};

/// The host's information window document (one per process).
ZAVREL_HOST_API std::shared_ptr<Document> GetDocument();

/// Aligned text for a terminal: each section's caption, then its grid with the columns padded
/// to their widest cell; a grid without columns lists one cell per line.
ZAVREL_HOST_API std::string RenderText(const Document& document);
/// One self-contained HTML page: a heading and a table per section, captions bold, cells with
/// the style "non_bold" in normal weight (others bold). Every text is escaped, and every
/// element closed, so the page is well-formed XML as well.
ZAVREL_HOST_API std::string RenderHtml(const Document& document, const std::string& title);

}  // namespace Zavrel::InfoWindow
