#pragma once

#include <chrono>
#include <cstddef>

#include "run/RunObserver.hpp"

namespace Zavrel::Runner {

/// Tells a person at a terminal how a long run goes: once it has taken more than a second, a
/// line on stderr per node that has had its turn ("[3/7] filter (ApplyFilter) succeeded, 1.4
/// s"). Says nothing when stderr is not a terminal, so that logs and scripts stay as they were.
class ProgressLine final : public RunObserver {
public:
    ProgressLine();

    void RunStarting(std::size_t count) override;
    void NodeReported(const NodeStep& step, const NodeReport& report) override;

private:
    bool m_terminal;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace Zavrel::Runner
