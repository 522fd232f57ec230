#include "text/ShownFileName.hpp"

namespace Zavrel::Runner {

std::string ShownFileName(std::string_view file, const std::filesystem::path& graph_directory) {
    const std::filesystem::path path(file);
    // A name the graph gave absolute stands as given, unless it lies inside the graph's folder.
    if (graph_directory.empty() || path.is_absolute() != graph_directory.is_absolute()) {
        return std::string(file);
    }
    const std::filesystem::path relative = path.lexically_relative(graph_directory);
    if (relative.empty() || (path.is_absolute() && *relative.begin() == "..")) {
        return std::string(file);
    }
    return relative.string();
}

}  // namespace Zavrel::Runner
