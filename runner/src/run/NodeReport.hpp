#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "report/GroupSummary.hpp"
#include "report/ObjectDescription.hpp"

namespace Zavrel::Runner {

enum class NodeStatus {
    Succeeded,  // ran, and every run returned true
    Failed,     // ran and failed, or a failure was raised inside it
    NotRun,     // an input it needs is missing because of another node
};

/// Whether a node ran or took the results it made before (marked only in runs that may take
/// them: --watch, --reuse).
enum class RerunMark {
    Unmarked,
    Ran,
    Reused,
};

/// Something the runner noticed in a node's inputs or outputs that the user may not have meant
/// (a ragged table, a column name that matches only by letter case...). Notes leave the node's
/// status as it is; --strict makes any note end the run with exit status 1.
/// A row of a table file that a note is about: where it stands in the file, and what it holds.
struct RowPosition {
    std::string file;
    std::uint64_t line = 0;   // counted from 1: the header is line 1
    std::uint64_t byte = 0;   // where the line starts in the file
    std::size_t column = 0;   // the column the note is about, from 1; 0 when it is about the line
    std::string column_name;  // the header's name of it, when the header has the column
    std::string text;         // the line as read, cut to a few hundred bytes
};

/// A suspect row of a table file, for --rejects: what is suspect about it, where it is, and the
/// text of the note that counts it.
struct RejectedRow {
    std::string what;  // "ragged", "split-quote", "latin1", "utf16"
    RowPosition where;
    std::string note;
};

struct Note {
    Note() = default;
    Note(std::string key_, std::string text_) : key(std::move(key_)), text(std::move(text_)) {}
    Note(std::string key_, std::string text_, std::vector<RowPosition> rows_,
         std::uint64_t row_count_)
        : key(std::move(key_)),
          text(std::move(text_)),
          rows(std::move(rows_)),
          row_count(row_count_) {}

    std::string key;   // the message key, stable for scripts: "plovdex-run::Note..."
    std::string text;  // in the user's language
    /// A note about rows of a table file: the first of them, and how many there are in all.
    std::vector<RowPosition> rows;
    std::uint64_t row_count = 0;
};

/// What one node did, as the runner reports it.
struct NodeReport {
    std::string id;
    std::string kind;   // template name: "ReadTable"
    std::string title;  // for people: "Read Table"
    NodeStatus status = NodeStatus::NotRun;
    std::string reason;  // why it failed (the host's text) or was not run
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, std::string>> port_errors;  // port, text
    std::vector<std::string> log_lines;                            // without line ends
    std::vector<OutputSummary> outputs;
    std::vector<GroupLine> groups;  // Group By nodes only
    std::vector<Note> notes;
    double seconds = 0;  // wall time of the node's run, its inputs and summary included
    RerunMark rerun = RerunMark::Unmarked;
    std::vector<std::string> ran_because;  // why it ran, in words, when marked Ran

    bool HasMessages() const {
        return !warnings.empty() || !port_errors.empty() || !log_lines.empty();
    }
    /// Succeeded without any message.
    bool Clean() const { return status == NodeStatus::Succeeded && !HasMessages(); }
};

const char* StatusWord(NodeStatus status);

}  // namespace Zavrel::Runner
