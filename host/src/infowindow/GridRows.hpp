#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>
#include <zavrel/infowindow/InfoWindow.hpp>

namespace Zavrel::InfoWindow {

/// The rows of a grid: each row its listing started holds its own cells, any number of them;
/// cells added without a start fill the columns row by row, the last row possibly short. A grid
/// without columns has one cell per row. The width is that of the widest row or the captions.
class GridRows {
public:
    explicit GridRows(const Grid& grid) : m_cells(grid.GetCells()) {
        const std::size_t columns = grid.GetColumns().empty() ? 1 : grid.GetColumns().size();
        const std::vector<std::size_t>& starts = grid.GetRowStarts();
        const std::size_t flowing = starts.empty() ? m_cells.size() : starts.front();
        for (std::size_t at = 0; at < flowing; at += columns) {
            m_rows.emplace_back(at, std::min(at + columns, flowing));
        }
        for (std::size_t s = 0; s < starts.size(); ++s) {
            const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : m_cells.size();
            if (end > starts[s]) m_rows.emplace_back(starts[s], end);
        }
        m_width = std::max<std::size_t>(grid.GetColumns().size(), 1);
        for (const auto& [from, to] : m_rows) m_width = std::max(m_width, to - from);
    }

    std::size_t Width() const noexcept { return m_width; }
    std::size_t Count() const noexcept { return m_rows.size(); }
    std::span<const std::shared_ptr<Cell>> Row(std::size_t index) const noexcept {
        const auto [from, to] = m_rows[index];
        return {m_cells.data() + from, to - from};
    }

private:
    const std::vector<std::shared_ptr<Cell>>& m_cells;
    std::vector<std::pair<std::size_t, std::size_t>> m_rows;  // [from, to) of each row's cells
    std::size_t m_width = 1;
};

/// "8 more rows of 1008" in the user's language, for a grid that dropped rows; else empty.
std::string DroppedRowsNote(const Grid& grid);

}  // namespace Zavrel::InfoWindow
