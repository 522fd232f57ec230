#pragma once

#include <cstddef>

#include "run/RunObserver.hpp"

namespace Zavrel::Runner {

/// Takes, for --json, each output's whole value for scripts (ScriptValue) as the output is
/// summarized, with at most `max_rows` rows of a table (0: all).
class ScriptValues final : public RunObserver {
public:
    explicit ScriptValues(std::size_t max_rows) : m_max_rows(max_rows) {}

    void OutputSummarized(const NodeStep& step, const Rule::ObjectProxy& object,
                          OutputSummary& summary) override;

private:
    std::size_t m_max_rows;
};

}  // namespace Zavrel::Runner
