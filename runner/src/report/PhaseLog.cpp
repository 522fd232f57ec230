#include "report/PhaseLog.hpp"

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <zavrel/text/ControlEscaping.hpp>

#include "text/RunnerText.hpp"
#include "text/SystemReason.hpp"

namespace Zavrel::Runner {
namespace {

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

PhaseLog::PhaseLog(std::string path) : m_path(std::move(path)) {}

PhaseLog::Clocks PhaseLog::Now() {
    return {Seconds(CLOCK_MONOTONIC), Seconds(CLOCK_PROCESS_CPUTIME_ID)};
}

void PhaseLog::NodeStarting(const NodeStep& /*step*/) { m_started = Now(); }

void PhaseLog::NodeReported(const NodeStep& /*step*/, const NodeReport& report) {
    const Clocks end = Now();
    // A node that was not run has no start of its own: its span is empty.
    m_spans.push_back({report.id, report.seconds, m_started.value_or(end), end});
    m_started.reset();
}

void PhaseLog::RunEnded(std::vector<NodeReport>& /*reports*/) {
    // One line per node in the run's order: its report time, the monotonic and CPU seconds at
    // its start and end, and its id last, so that an id cannot shift the fields.
    std::string text = "# node\tseconds\twall start\twall end\tcpu start\tcpu end\tid\n";
    char figures[160];
    for (const Span& span : m_spans) {
        std::snprintf(figures, sizeof figures, "node\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t", span.seconds,
                      span.start.wall, span.end.wall, span.start.cpu, span.end.cpu);
        text.append(figures).append(Text::EscapeControls(span.id)).push_back('\n');
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(m_path.c_str(), "w"),
                                                               &std::fclose);
    const bool written = file &&
                         std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
                         std::fflush(file.get()) == 0;
    if (!written) {
        m_error = Text("plovdex-run::PhasesNotWritten",
                       "the times of the run's phases could not be written to %1 (%2)",
                       {Quoted(m_path), SystemReason(errno)});
    }
}

}  // namespace Zavrel::Runner
