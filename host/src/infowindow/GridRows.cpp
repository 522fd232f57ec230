/*
 * Formats a localised note from two counts, first the rows dropped and then all rows including
 * those, and returns early with an empty string when nothing was dropped.
 */
#include "GridRows.hpp"

#include <zavrel/text/UStringBuilder.hpp>

#include "../l10n/HostText.hpp"

namespace Zavrel::InfoWindow {

std::string DroppedRowsNote(const Grid& grid) {
    const std::size_t dropped = grid.GetDroppedRowCount();
    if (dropped == 0) return std::string();
    const char* format = System::L10N::HostText("rulehost::DroppedRows", "%u more rows of %u");
    return UStringFormatter(format)(static_cast<unsigned long long>(dropped))(
               static_cast<unsigned long long>(grid.GetRowCount()))
        .ToUString()
        .str();
}

}  // namespace Zavrel::InfoWindow
