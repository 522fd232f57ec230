#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <zavrel/rule/NodeExecution.hpp>

#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

class TableOrigins;

/// One run of a node, as the notes see it: the inputs that run was given (a list on a
/// single-value port gives each run its own element, as the engine does) and what it gave.
class NodeRun {
public:
    NodeRun(const Rule::NodeExecution& execution, std::size_t index, TableOrigins& origins);

    const Rule::NodeTemplate& Kind() const noexcept { return m_execution.GetTemplate(); }
    const Rule::NodeExecution& Execution() const noexcept { return m_execution; }
    bool IsKind(const Rule::Identifier& kind) const noexcept;
    const Rule::NodeExecution::Run& Result() const noexcept {
        return m_execution.GetRuns()[m_index];
    }
    TableOrigins& Origins() const noexcept { return m_origins; }

    /// The object on an input port of this run, or null.
    Rule::ObjectProxy* Input(const UString& port) const;
    /// The object on an output port of this run, or null.
    Rule::ObjectProxy* Output(const UString& port) const;

    /// The text on a single-text input: nothing when the port holds no text object.
    std::optional<std::string> String(const UString& port) const;
    std::optional<int> Integer(const UString& port) const;
    /// The texts of a list-of-texts input (one text is a list of one); none when absent.
    std::vector<std::string> Strings(const UString& port) const;
    /// The objects of a list input, null-flagged ones left out as the nodes leave them out.
    std::vector<Rule::ObjectProxy*> Objects(const UString& port) const;

private:
    const Rule::NodeExecution& m_execution;
    std::size_t m_index;
    TableOrigins& m_origins;
    Rule::ObjectProxyMap m_inputs;
};

/// The notes of one node: each note family adds to it while looking at one run.
class NoteList {
public:
    explicit NoteList(std::size_t runs = 0) : m_runs(runs) {}

    /// Looking at run `index` from now on (notes of a node run once per element say which run).
    void SetRun(std::size_t index) noexcept { m_run = index; }
    /// Adds the note whose English text is `english` ("%1"... replaced by `args`); its key and
    /// text are literals, which the message catalogue is made from.
    void Say(const char* key, const char* english, std::initializer_list<std::string> args = {});
    /// The note said last is about rows of a table file: the first of them, of `count`.
    void Place(std::vector<RowPosition> rows, std::uint64_t count);
    /// The text of the note said last, or empty.
    std::string LastText() const;
    /// Adds this run's notes that need what is still being read beside the nodes that run next:
    /// `make` runs when the node's notes are finished, and may wait. It must not touch host
    /// objects, which may be gone by then.
    void Later(std::function<void(NoteList&)> make);

    /// Every note: those added, then those made later, made now. A note that several runs gave
    /// alike stands once, with the numbers of those runs.
    std::vector<Note> Finish();

private:
    struct Said {
        std::string key;
        std::string text;
        std::vector<std::size_t> runs;  // counted from 0
        std::vector<RowPosition> rows;
        std::uint64_t row_count = 0;
    };
    std::size_t m_runs;
    std::size_t m_run = 0;
    std::vector<Said> m_notes;
    std::size_t m_last = 0;  // the note said last, when there are any
    std::vector<std::pair<std::size_t, std::function<void(NoteList&)>>> m_later;
};

}  // namespace Zavrel::Runner
