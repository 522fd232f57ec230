#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Zavrel::Runner {

/// A file the runner opened, named as the graph names it: a name the graph gave relative was
/// joined to the graph's folder, so it is shown relative to that folder again, never as a path
/// of the machine the graph was run on. `graph_directory` is lexically normal.
std::string ShownFileName(std::string_view file, const std::filesystem::path& graph_directory);

}  // namespace Zavrel::Runner
