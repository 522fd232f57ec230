#pragma once

#include <string>

#include "graph/GraphModel.hpp"
#include "run/GraphExecutor.hpp"

namespace Zavrel::Runner {

/// Writes every kept output of a run to a file as stored values: host values as they are,
/// lists element by element, objects of plug-in types as the values of their type's
/// properties. The file is written as the values are made, never held whole, and replaced only
/// once it is complete; false with `error` set when it cannot be written.
bool WriteResultsFile(const std::string& path, const Graph& graph, const GraphExecutor& executor,
                      std::string& error);

}  // namespace Zavrel::Runner
