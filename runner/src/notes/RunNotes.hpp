#pragma once

#include <cstddef>
#include <vector>

#include "graph/GraphModel.hpp"
#include "notes/NodeRun.hpp"
#include "notes/TableOrigins.hpp"
#include "run/RunObserver.hpp"

namespace Zavrel::Runner {

/// The notes of a run, as an observer of it: before a node runs it asks for what the node's
/// reading of a file will see, after it looks the node's inputs and outputs over, and at the
/// end puts each node's notes into its report after those the executor gave.
class RunNotes final : public RunObserver {
public:
    /// `keep_rejects`: keep every suspect row of the table files read (--rejects).
    RunNotes(const Graph& graph, bool keep_rejects);

    /// The suspect rows kept, in the order of the run.
    std::vector<RejectedRow> Rejects() const;

    void RunStarting(std::size_t count) override;
    void NodeStarting(const NodeStep& step) override;
    void NodeRan(const NodeStep& step, NodeReport& report) override;
    void NodeReleased(std::size_t index) override;
    void RunEnded(std::vector<NodeReport>& reports) override;

private:
    TableOrigins m_origins;         // what the notes learnt of tables read from files
    std::vector<NoteList> m_notes;  // by position in the run, until it is over
};

}  // namespace Zavrel::Runner
