#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "graph/GraphModel.hpp"
#include "graph/GraphValidator.hpp"
#include "graph/InputFile.hpp"
#include "run/GraphExecutor.hpp"

namespace Zavrel::Runner {

/// Results brought back from files: each object re-created through the host (a new object of
/// its type holding the stored values, its factory's implementation attached and refilled from
/// them), kept alive for the run.
class LoadedResults {
public:
    LoadedResults() = default;
    ~LoadedResults();
    LoadedResults(const LoadedResults&) = delete;
    LoadedResults& operator=(const LoadedResults&) = delete;

    /// Adds the outputs stored in `path` (a regular file or a pipe, of at most `limit` bytes);
    /// false with one text per problem.
    bool Load(const std::string& path, std::vector<std::string>& problems,
              std::size_t limit = kDefaultInputLimit);

    const ExternalObjects& Objects() const noexcept { return m_objects; }
    const ExternalOutputs& Shapes() const noexcept { return m_shapes; }
    /// The keys of results to take again (--reuse), as stored; null when none were.
    const nlohmann::ordered_json& Reuse() const noexcept { return m_reuse; }
    /// Releases every object (before the plug-in that implements them goes).
    void Clear();

private:
    ExternalObjects m_objects;
    ExternalOutputs m_shapes;
    nlohmann::ordered_json m_reuse;
};

}  // namespace Zavrel::Runner
