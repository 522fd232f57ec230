#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <zavrel/system/Background.hpp>
#include <zavrel/system/Progress.hpp>

#include "run/RunObserver.hpp"

namespace Zavrel::Runner {

/// Tells a person at a terminal how a node goes while it runs: once it has run for a second,
/// one line on stderr, rewritten in place a few times a second, with the rows read, compared
/// (by a filter or a grouping) and written, the files written and the rows per second ("[2/4]
/// write (WriteTable) running, 3.1 s: 5000000 rows written, 2 files written, 1612903 rows/s"),
/// from the counts the host's progress service gathers; erased when the node ends, so that
/// what is said after it stands as it would without it. The line is rewritten by a timer on
/// the host's background lane, so with one thread it never shows. Says nothing, and listens to
/// nothing, when stderr is not a terminal.
class LiveLine final : public RunObserver {
public:
    LiveLine();
    ~LiveLine() override;
    LiveLine(const LiveLine&) = delete;
    LiveLine& operator=(const LiveLine&) = delete;

    void NodeStarting(const NodeStep& step) override;
    void NodeRan(const NodeStep& step, NodeReport& report) override;
    void NodeReported(const NodeStep& step, const NodeReport& report) override;

private:
    // Rewrites the line, and sets the next time it is; nothing once the node has ended.
    void Tick();
    // Ends the node's line: no more rewriting, and the line erased if it was shown.
    void Stop();
    std::string Describe(std::chrono::steady_clock::duration ran,
                         const System::Progress::Counts& counts) const;

    std::optional<System::Progress::Listener> m_listener;  // while stderr is a terminal

    std::mutex m_mutex;  // guards what follows, which the timer reads
    bool m_running = false;
    bool m_shown = false;
    std::string m_node;  // "[2/4] write (WriteTable)"
    std::chrono::steady_clock::time_point m_start;
    System::Progress::Counts m_counts_at_start;
    System::Task<void> m_tick;
};

}  // namespace Zavrel::Runner
