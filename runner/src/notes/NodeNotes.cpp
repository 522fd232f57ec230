#include "notes/NodeNotes.hpp"

#include <exception>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/ObjectScope.hpp>

#include "notes/NodeRun.hpp"
#include "notes/NoteFamilies.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

// What looking at a node's results makes the host log is not the node's: it goes nowhere.
class QuietLog {
public:
    QuietLog() : m_previous(Diagnostics::SetLogSink([](std::string_view) {})) {}
    ~QuietLog() { Diagnostics::SetLogSink(std::move(m_previous)); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    Diagnostics::LogSink m_previous;
};

}  // namespace

void PrepareNotes(const Rule::NodeExecution& execution, TableOrigins& origins) {
    QuietLog quiet;
    try {
        Rule::ObjectScope temporaries;
        PrepareTableReadNotes(execution, origins);
    } catch (const std::exception&) {
        // Nothing was made ready: the notes go without what the reading saw.
    }
}

NoteList MakeNotes(const Rule::NodeExecution& execution, TableOrigins& origins) {
    const std::size_t runs = execution.GetRuns().size();
    NoteList notes(runs);
    QuietLog quiet;
    for (std::size_t i = 0; i < runs; ++i) {
        notes.SetRun(i);
        try {
            // Properties and lists read here are temporaries of this scope.
            Rule::ObjectScope temporaries;
            const NodeRun run(execution, i, origins);
            FileNameNotes(run, notes);
            TableReadNotes(run, notes);
            TableWriteNotes(run, notes);
            MissNotes(run, notes);
            ShadowedColumnNotes(run, notes);
            ComparisonNotes(run, notes);
            XmlNotes(run, notes);
            FollowOrigins(run);
        } catch (const std::exception& e) {
            notes.Say("plovdex-run::NoteFailed",
                      "the runner could not look over this node's results: %1", {e.what()});
        }
    }
    return notes;
}

}  // namespace Zavrel::Runner
