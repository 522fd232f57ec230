/*
 * Collects notes node by node during a run and adds them to the reports at its end. The
 * constructor readies the shared origins from the graph, and RunStarting must size the list before
 * NodeRan stores into it.
 */
#include "notes/RunNotes.hpp"

#include "notes/FilteredColumns.hpp"
#include "notes/NodeNotes.hpp"

namespace Zavrel::Runner {

RunNotes::RunNotes(const Graph& graph, bool keep_rejects) {
    m_origins.SetFilteredColumns(FilteredColumns(graph));
    m_origins.SetGraphDirectory(graph.directory);
    if (keep_rejects) m_origins.KeepRejects();
}

std::vector<RejectedRow> RunNotes::Rejects() const {
    return m_origins.Rejects() ? *m_origins.Rejects() : std::vector<RejectedRow>();
}

void RunNotes::RunStarting(std::size_t count) { m_notes.assign(count, NoteList()); }

void RunNotes::NodeStarting(const NodeStep& step) {
    m_origins.BeginNode(step.index);
    PrepareNotes(*step.execution, m_origins);
}

void RunNotes::NodeRan(const NodeStep& step, NodeReport& /*report*/) {
    // While the node's inputs are still there.
    m_origins.BeginNode(step.index);
    // Notes are stored by position in the run, while the origins go by the node's index.
    m_notes[step.position] = MakeNotes(*step.execution, m_origins);
}

void RunNotes::NodeReleased(std::size_t index) { m_origins.ForgetNode(index); }

void RunNotes::RunEnded(std::vector<NodeReport>& reports) {
    // Notes that waited for files being read beside the run.
    for (std::size_t p = 0; p < reports.size() && p < m_notes.size(); ++p) {
        std::vector<Note> notes = m_notes[p].Finish();
        reports[p].notes.insert(reports[p].notes.end(), notes.begin(), notes.end());
    }
}

}  // namespace Zavrel::Runner
