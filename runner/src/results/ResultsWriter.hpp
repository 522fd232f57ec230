#pragma once

#include <string>

#include "graph/GraphModel.hpp"
#include "run/GraphExecutor.hpp"
#include "run/RerunMemory.hpp"

namespace Zavrel::Runner {

/// Writes every kept output of a run to a file as stored values: host values as they are,
/// lists element by element, objects of plug-in types as the values of their type's
/// properties. The file is written as the values are made, never held whole, and replaced only
/// once it is complete; false with `error` set when it cannot be written. With `memory`, the keys
/// of the results it may take again go with them (--reuse).
bool WriteResultsFile(const std::string& path, const Graph& graph, const GraphExecutor& executor,
                      std::string& error, const RerunMemory* memory = nullptr);

}  // namespace Zavrel::Runner
