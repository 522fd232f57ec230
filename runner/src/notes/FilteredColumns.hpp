#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "graph/GraphModel.hpp"

namespace Zavrel::Runner {

/// For each Read Table node of a graph, by its index, the columns that ordering filters written
/// in the graph (Construct Filter with a literal Column and a literal LessThan, GreaterThan...)
/// compare in an Apply Filter of its table: the reading of the file glances at those columns for
/// the notes of the filter.
std::map<std::size_t, std::vector<std::string>> FilteredColumns(const Graph& graph);

}  // namespace Zavrel::Runner
