#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <zavrel/rule/IRowSources.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Runner {

/// Where row `row` of `object` came from, when its type tells (a table's rows in order, a
/// single row as row 0).
std::optional<Rule::RowSource> RowSourceOf(const Rule::ObjectProxy* object, std::size_t row);

/// Shows where rows came from with the files as the graph names them: the runner finds a
/// relative name from the graph's folder, so it is shown relative to that folder again, and
/// never as a path of the machine the graph was run on.
class SourceNames {
public:
    explicit SourceNames(std::filesystem::path graph_directory)
        : m_directory(graph_directory.lexically_normal()) {}

    /// The file as the graph names it.
    std::string ShownFile(std::string_view file) const;
    /// "file:line".
    std::string Text(const Rule::RowSource& source) const;
    /// {"file": ..., "line": N, "byte": N}.
    nlohmann::ordered_json Json(const Rule::RowSource& source) const;

private:
    std::filesystem::path m_directory;
};

}  // namespace Zavrel::Runner
