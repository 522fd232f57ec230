#include "report/RowSources.hpp"

#include <zavrel/rule/IObjectProxy.hpp>

namespace Zavrel::Runner {

std::optional<Rule::RowSource> RowSourceOf(const Rule::ObjectProxy* object, std::size_t row) {
    if (object == nullptr) return std::nullopt;
    const Rule::IRowSources* sources = Rule::IRowSources::Of(object->GetImplementation());
    return sources != nullptr ? sources->GetRowSource(object, row) : std::nullopt;
}

std::string SourceNames::ShownFile(std::string_view file) const {
    const std::filesystem::path path(file);
    // A name the graph gave relative was joined to the graph's folder; one it gave absolute
    // stands as given, unless it lies inside that folder.
    if (m_directory.empty() || path.is_absolute() != m_directory.is_absolute()) {
        return std::string(file);
    }
    const std::filesystem::path relative = path.lexically_relative(m_directory);
    if (relative.empty() || (path.is_absolute() && *relative.begin() == "..")) {
        return std::string(file);
    }
    return relative.string();
}

std::string SourceNames::Text(const Rule::RowSource& source) const {
    return ShownFile(source.file.view()) + ":" + std::to_string(source.line);
}

nlohmann::ordered_json SourceNames::Json(const Rule::RowSource& source) const {
    return {{"file", ShownFile(source.file.view())}, {"line", source.line}, {"byte", source.byte}};
}

}  // namespace Zavrel::Runner
