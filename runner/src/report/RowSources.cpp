/*
 * Asks an object's implementation for the file, line and byte of a row, and writes that place as
 * text or JSON with the file name shown relative to the graph's folder.
 */
#include "report/RowSources.hpp"

#include <zavrel/rule/IObjectProxy.hpp>

#include "text/ShownFileName.hpp"

namespace Zavrel::Runner {

std::optional<Rule::RowSource> RowSourceOf(const Rule::ObjectProxy* object, std::size_t row) {
    // Both a null object and a type whose implementation offers no row sources give nothing, so
    // callers need no check of the type first.
    if (object == nullptr) return std::nullopt;
    const Rule::IRowSources* sources = Rule::IRowSources::Of(object->GetImplementation());
    return sources != nullptr ? sources->GetRowSource(object, row) : std::nullopt;
}

std::string SourceNames::ShownFile(std::string_view file) const {
    return ShownFileName(file, m_directory);
}

std::string SourceNames::Text(const Rule::RowSource& source) const {
    return ShownFile(source.file.view()) + ":" + std::to_string(source.line);
}

nlohmann::ordered_json SourceNames::Json(const Rule::RowSource& source) const {
    return {{"file", ShownFile(source.file.view())}, {"line", source.line}, {"byte", source.byte}};
}

}  // namespace Zavrel::Runner
