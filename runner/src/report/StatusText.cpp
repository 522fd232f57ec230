/*
 * Puts the outcome of nodes into translated words, for one node or as counts over a whole run.
 * Status and rerun mark are separate matters: each has a function for a single report and one that
 * counts over the list. The rerun texts are empty when no node carries a mark, which callers use
 * to leave the line out.
 */
#include "report/StatusText.hpp"

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {

std::string StatusInWords(const NodeReport& report) {
    return StatusInWords(report.status, report.HasMessages());
}

std::string StatusInWords(NodeStatus status, bool has_messages) {
    switch (status) {
        case NodeStatus::Succeeded:
            return has_messages
                       ? Text("plovdex-run::StatusSucceededMessages", "succeeded, with messages")
                       : Text("plovdex-run::StatusSucceeded", "succeeded");
        case NodeStatus::Failed:
            return Text("plovdex-run::StatusFailedWord", "failed");
        case NodeStatus::NotRun:
            return Text("plovdex-run::StatusNotRunWord", "not run");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new status is not handled.
    return std::string();
}

std::string SummaryLine(const std::vector<NodeReport>& reports) {
    std::size_t succeeded = 0, with_messages = 0, failed = 0, not_run = 0;
    for (const NodeReport& report : reports) {
        switch (report.status) {
            case NodeStatus::Succeeded:
                // The two counts exclude each other, so the four add up to the number of nodes.
                // Three plain successes, one with messages and one failure read "5 nodes: 3
                // succeeded, 1 succeeded with messages, 1 failed, 0 not run".
                ++(report.HasMessages() ? with_messages : succeeded);
                break;
            case NodeStatus::Failed:
                ++failed;
                break;
            case NodeStatus::NotRun:
                ++not_run;
                break;
        }
    }
    return Text("plovdex-run::Summary",
                "%1 nodes: %2 succeeded, %3 succeeded with messages, %4 failed, %5 not run",
                {std::to_string(reports.size()), std::to_string(succeeded),
                 std::to_string(with_messages), std::to_string(failed), std::to_string(not_run)});
}

// An unmarked node falls through to the empty text at the end.
std::string RerunInWords(const NodeReport& report) {
    switch (report.rerun) {
        case RerunMark::Unmarked:
            break;
        case RerunMark::Reused:
            return Text("plovdex-run::RerunReused", "reused: nothing it takes changed");
        case RerunMark::Ran: {
            std::string reasons;
            for (const std::string& reason : report.ran_because) {
                // The separator goes before every reason but the first, so two reasons "a" and "b"
                // give "ran: a; b".
                reasons += (reasons.empty() ? "" : "; ") + reason;
            }
            return reasons.empty() ? Text("plovdex-run::RerunRan", "ran")
                                   : Text("plovdex-run::RerunRanBecause", "ran: %1", {reasons});
        }
    }
    return std::string();
}

std::string RerunSummaryLine(const std::vector<NodeReport>& reports) {
    std::size_t ran = 0, reused = 0;
    for (const NodeReport& report : reports) {
        if (report.rerun == RerunMark::Ran) ++ran;
        if (report.rerun == RerunMark::Reused) ++reused;
    }
    // No marked node means the run did not take results again, and "0 ran, 0 reused" would only
    // mislead.
    if (ran + reused == 0) return std::string();
    return Text("plovdex-run::RerunSummary", "%1 ran, %2 reused (their results of a run before)",
                {std::to_string(ran), std::to_string(reused)});
}

}  // namespace Zavrel::Runner
