#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GraphExecutor.hpp"
#include "GraphModel.hpp"
#include "GraphValidator.hpp"

namespace Zavrel::Runner {

/// Every kept output of a run as stored values: host values as they are, lists element by
/// element, objects of plug-in types as the values of their type's properties.
nlohmann::ordered_json StoreResults(const Graph& graph, const GraphExecutor& executor);

/// Writes the stored results to a file, replacing it only once it is complete; false with
/// `error` set when it cannot be written.
bool WriteResultsFile(const std::string& path, const nlohmann::ordered_json& results,
                      std::string& error);

/// Results brought back from files: each object re-created through the host (a new object of
/// its type holding the stored values, its factory's implementation attached and refilled from
/// them), kept alive for the run.
class LoadedResults {
public:
    LoadedResults() = default;
    ~LoadedResults();
    LoadedResults(const LoadedResults&) = delete;
    LoadedResults& operator=(const LoadedResults&) = delete;

    /// Adds the outputs stored in `path`; false with one text per problem.
    bool Load(const std::string& path, std::vector<std::string>& problems);

    const ExternalObjects& Objects() const noexcept { return m_objects; }
    const ExternalOutputs& Shapes() const noexcept { return m_shapes; }
    /// Releases every object (before the plug-in that implements them goes).
    void Clear();

private:
    ExternalObjects m_objects;
    ExternalOutputs m_shapes;
};

}  // namespace Zavrel::Runner
