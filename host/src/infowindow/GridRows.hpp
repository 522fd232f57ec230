#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include <zavrel/infowindow/InfoWindow.hpp>

namespace Zavrel::InfoWindow {

/// How a grid's cells fill its columns: row by row, left to right, the last row possibly
/// short. A grid without columns has one cell per row.
class GridRows {
public:
    explicit GridRows(const Grid& grid) noexcept
        : m_cells(grid.GetCells()),
          m_width(grid.GetColumns().empty() ? 1 : grid.GetColumns().size()) {}

    std::size_t Width() const noexcept { return m_width; }
    std::size_t Count() const noexcept { return (m_cells.size() + m_width - 1) / m_width; }
    std::span<const std::shared_ptr<Cell>> Row(std::size_t index) const noexcept {
        const std::size_t begin = index * m_width;
        const std::size_t end = begin + m_width < m_cells.size() ? begin + m_width : m_cells.size();
        return {m_cells.data() + begin, end - begin};
    }

private:
    const std::vector<std::shared_ptr<Cell>>& m_cells;
    std::size_t m_width;
};

/// "8 more rows of 1008" in the user's language, for a grid that dropped rows; else empty.
std::string DroppedRowsNote(const Grid& grid);

}  // namespace Zavrel::InfoWindow
