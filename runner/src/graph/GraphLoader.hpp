#pragma once

#include <filesystem>
#include <string>

#include "graph/GraphError.hpp"
#include "graph/GraphModel.hpp"
#include "graph/InputFile.hpp"

namespace Zavrel::Runner {

struct LoadedGraph {
    Graph graph;
    GraphErrors errors;  // empty when the file is a well-formed graph (not yet validated)
};

/// Reads a graph file (a regular file or a pipe, of at most `limit` bytes). A file that cannot
/// be read, or malformed JSON, gives one error (with its line and column); a graph of the
/// wrong shape gives one error per problem found, all at once.
LoadedGraph LoadGraphFile(const std::filesystem::path& file,
                          std::size_t limit = kDefaultInputLimit);

/// The same, from a text already read; `file` names it in errors and fixes the directory.
LoadedGraph LoadGraphText(const std::string& text, const std::filesystem::path& file);

}  // namespace Zavrel::Runner
