/*
 * Reports each node's turn on stderr once a run has lasted over a second, and stays silent when
 * stderr is no terminal.
 */
#include "report/ProgressLine.hpp"

#include <unistd.h>

#include <cstdio>

namespace Zavrel::Runner {

ProgressLine::ProgressLine()
    : m_terminal(isatty(STDERR_FILENO) != 0), m_start(std::chrono::steady_clock::now()) {}

void ProgressLine::RunStarting(std::size_t /*count*/) {
    // Replaces the time taken at construction, so that work before the run does not count towards
    // the second.
    m_start = std::chrono::steady_clock::now();
}

void ProgressLine::NodeReported(const NodeStep& step, const NodeReport& report) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    if (!m_terminal || seconds <= 1.0) return;
    // Positions count from 0, so position 2 of 7 is shown as [3/7].
    std::fprintf(stderr, "plovdex-run: [%zu/%zu] %s (%s) %s, %.1f s\n", step.position + 1,
                 step.count, report.id.c_str(), report.kind.c_str(), StatusWord(report.status),
                 seconds);
}

}  // namespace Zavrel::Runner
