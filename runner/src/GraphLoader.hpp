#pragma once

#include <filesystem>
#include <string>

#include "GraphError.hpp"
#include "GraphModel.hpp"

namespace Zavrel::Runner {

struct LoadedGraph {
    Graph graph;
    GraphErrors errors;  // empty when the file is a well-formed graph (not yet validated)
};

/// Reads a graph file. Malformed JSON gives one error with its line and column; a graph of the
/// wrong shape gives one error per problem found, all at once.
LoadedGraph LoadGraphFile(const std::filesystem::path& file);

/// The same, from a text already read; `file` names it in errors and fixes the directory.
LoadedGraph LoadGraphText(const std::string& text, const std::filesystem::path& file);

}  // namespace Zavrel::Runner
