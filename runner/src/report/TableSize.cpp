/*
 * Gets a table's row and column counts by parsing its concise description, so that no Row objects
 * are made for it. Whatever does not fit the expected form exactly gives nothing, and callers must
 * then count another way.
 */
#include "report/TableSize.hpp"

#include <charconv>
#include <string>
#include <string_view>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/Templates.hpp>

#include "report/ObjectDescription.hpp"

namespace Zavrel::Runner {

std::optional<TableSize> TableSizeOf(const Rule::ObjectProxy* table) {
    if (table == nullptr || table->IsNull() ||
        !(table->GetIdentifier() == Table::TableObjectProxyTemplate::GetIdentifier())) {
        return std::nullopt;
    }
    const Rule::IObjectProxy* implementation = table->GetImplementation();
    if (implementation == nullptr) return std::nullopt;
    std::string description;
    // A result from PresentSafely means the description failed, which counts as no size.
    if (PresentSafely([&] { description = implementation->GetConciseDescription(table).str(); })) {
        return std::nullopt;
    }
    TableSize size;
    const char* end = description.data() + description.size();
    // For "120 X 4" this reads 120 and leaves rest at " X 4"; the second number starts three
    // characters on.
    const auto [rest, error] = std::from_chars(description.data(), end, size.rows);
    if (error != std::errc() || std::string_view(rest, end - rest).substr(0, 3) != " X ") {
        return std::nullopt;
    }
    const auto [last, columns_error] = std::from_chars(rest + 3, end, size.columns);
    // The columns must end the text, so "120 X 4 cells" is refused.
    if (columns_error != std::errc() || last != end) return std::nullopt;
    return size;
}

}  // namespace Zavrel::Runner
