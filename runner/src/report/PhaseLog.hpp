#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/RunObserver.hpp"

namespace Zavrel::Runner {

/// Where a benchmark finds out how a run spends its time: each node's time as the report has
/// it, and the span of each node on the process's own clocks (monotonic and CPU), written when
/// the run ends to the file that the variable PLOVDEX_PHASES names. The CPU time over the wall
/// time of a span says how many cores were busy in it; the monotonic clock is the one a parent
/// process reads too, so that it can measure from the last node's end to the process's exit.
/// The report stays as it is.
class PhaseLog final : public RunObserver {
public:
    explicit PhaseLog(std::string path);

    void NodeStarting(const NodeStep& step) override;
    void NodeReported(const NodeStep& step, const NodeReport& report) override;
    void RunEnded(std::vector<NodeReport>& reports) override;

    /// Why the file could not be written, once the run has ended; nothing when it was.
    const std::optional<std::string>& Error() const { return m_error; }

private:
    struct Clocks {
        double wall = 0;  // monotonic seconds
        double cpu = 0;   // the process's CPU seconds, all threads
    };
    struct Span {
        std::string id;
        double seconds = 0;  // the node's time in the report
        Clocks start;
        Clocks end;
    };
    static Clocks Now();

    std::string m_path;
    std::optional<Clocks> m_started;  // of the node running now
    std::vector<Span> m_spans;
    std::optional<std::string> m_error;
};

/// The variable naming the file of PhaseLog.
inline constexpr const char* kPhaseLogVariable = "PLOVDEX_PHASES";

}  // namespace Zavrel::Runner
