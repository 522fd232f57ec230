#pragma once

#include <filesystem>
#include <string>

#include "graph/GraphError.hpp"
#include "graph/GraphModel.hpp"
#include "graph/InputFile.hpp"

namespace Zavrel::Runner {

struct LoadedGraph {
    Graph graph;
    GraphErrors errors;  // empty when the file holds a graph to validate
};

/// Reads a graph file (a regular file or a pipe, of at most `limit` bytes). A file that cannot
/// be read, malformed JSON or JSON that is no graph gives one error (malformed JSON with its
/// line and column). In a graph of the wrong shape, each problem found goes to the graph's
/// `problems`, which the validator reports with its own: the graph holds all that could be
/// read, so that the problems of every kind are found in one pass.
LoadedGraph LoadGraphFile(const std::filesystem::path& file,
                          std::size_t limit = kDefaultInputLimit);

/// The same, from a text already read; `file` names it in errors and fixes the directory.
LoadedGraph LoadGraphText(const std::string& text, const std::filesystem::path& file);

}  // namespace Zavrel::Runner
