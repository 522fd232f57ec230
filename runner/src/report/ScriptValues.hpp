#pragma once

#include <cstddef>
#include <filesystem>

#include "report/RowSources.hpp"
#include "run/RunObserver.hpp"

namespace Zavrel::Runner {

/// Takes, for --json, each output's whole value for scripts (ScriptValue) as the output is
/// summarized, with at most `max_rows` rows of a table (0: all), and where rows read from files
/// came from, their files named as the graph in `graph_directory` names them.
class ScriptValues final : public RunObserver {
public:
    ScriptValues(std::size_t max_rows, const std::filesystem::path& graph_directory)
        : m_max_rows(max_rows), m_sources(graph_directory) {}

    void OutputSummarized(const NodeStep& step, const Rule::ObjectProxy& object,
                          OutputSummary& summary) override;

private:
    std::size_t m_max_rows;
    SourceNames m_sources;
};

}  // namespace Zavrel::Runner
