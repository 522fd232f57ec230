#pragma once

#include <cstddef>
#include <string>

#include "graph/GraphModel.hpp"
#include "run/GraphExecutor.hpp"
#include "run/RerunMemory.hpp"

namespace Zavrel::Runner {

/// Writes every kept output of a run to a file as stored values: host values as they are,
/// lists element by element, objects of plug-in types as the values of their type's
/// properties. The file is written as the values are made, never held whole, and replaced only
/// once it is complete; false with `error` set when it cannot be written. With `memory`, the keys
/// of the results it may take again go with them (--reuse), and the outputs of a node only when
/// they take at most `most_stored` bytes as stored values: bringing back more would cost more
/// than making them again.
inline constexpr std::size_t kMostStoredForReuse = std::size_t{16} << 20;
/// Whether outputs may take at most `most_stored` bytes as stored values, as far as the sizes
/// of their tables tell (nothing is stored to find out).
bool WorthStoring(const Rule::ObjectProxyMap& outputs,
                  std::size_t most_stored = kMostStoredForReuse);
bool WriteResultsFile(const std::string& path, const Graph& graph, const GraphExecutor& executor,
                      std::string& error, const RerunMemory* memory = nullptr,
                      std::size_t most_stored = kMostStoredForReuse);

}  // namespace Zavrel::Runner
