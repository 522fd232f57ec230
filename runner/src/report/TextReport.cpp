/*
 * Builds the terminal report as one string: a status line per node, its details indented below,
 * then the counts over the run. Lines go through AppendLine, which escapes control characters and
 * adds the line feed; group lines are the exception. FormatTextReport strings together the parts
 * that FormatNodeReport makes and sums up notes and times on the way. EscapeLines is for texts
 * that already have lines of their own.
 */
#include "report/TextReport.hpp"

#include <zavrel/text/ControlEscaping.hpp>

#include "report/RowPositions.hpp"
#include "report/StatusText.hpp"
#include "report/TimeText.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

std::string StatusLine(const NodeReport& report) {
    switch (report.status) {
        case NodeStatus::Succeeded:
            return StatusInWords(report);
        case NodeStatus::Failed:
            // The messages under the line say why, when the failure itself does not.
            return report.reason.empty()
                       ? Text("plovdex-run::StatusFailedAlone", "failed")
                       : Text("plovdex-run::StatusFailed", "failed: %1", {report.reason});
        case NodeStatus::NotRun:
            // For a node that did not run, the reason alone is the status, without words in front.
            return report.reason;
    }
    return std::string();
}

// One line of the report. Its texts come from data, ids and file names as well as from the
// runner: what a terminal would obey is written out visibly, and no text starts a line.
void AppendLine(std::string& text, const std::string& line) {
    text.append(Text::EscapeControls(line)).push_back('\n');
}

// The indent sets details apart from the node's own line, which starts at the margin.
void AppendDetail(std::string& text, const std::string& detail) { AppendLine(text, "  " + detail); }

// Gives a single object as description and preview, a list as its count, type and first elements.
// The line is not escaped yet; the caller passes it to AppendLine.
std::string OutputLine(const OutputSummary& output) {
    std::string line = "  -> " + output.port + ": ";
    if (!output.is_list) {
        line += output.description;
        if (!output.preview.empty()) {
            // The space is added only between two texts, so a preview without a description does
            // not follow two spaces.
            line += (output.description.empty() ? "" : " ") + output.preview;
        }
        return line;
    }
    line += Text("plovdex-run::ListOf", "list of %1", {std::to_string(output.count)});
    if (!output.type.empty()) line += " " + output.type;
    if (!output.elements.empty()) {
        line += ": ";
        for (std::size_t i = 0; i < output.elements.size(); ++i) {
            line += (i == 0 ? "" : "; ") + output.elements[i];
        }
        // elements may hold fewer than count. With 10 objects and 3 elements "a", "b" and "c" the
        // line ends in "a; b; c; and 7 more".
        if (output.count > output.elements.size()) {
            line += Text("plovdex-run::AndMore", "; and %1 more",
                         {std::to_string(output.count - output.elements.size())});
        }
    }
    return line;
}

}  // namespace

// The order of the parts is fixed: status, rerun, time, port errors, warnings, log, notes,
// outputs, groups. A part with nothing to say adds no line.
std::string FormatNodeReport(const NodeReport& report, bool timings) {
    std::string text;
    AppendLine(text, report.id + " (" + report.kind + "): " + StatusLine(report));
    if (const std::string rerun = RerunInWords(report); !rerun.empty()) {
        AppendDetail(text, rerun);
    }
    if (timings) {
        AppendDetail(text,
                     Text("plovdex-run::NodeTime", "time: %1", {FormatSeconds(report.seconds)}));
    }
    for (const auto& [port, message] : report.port_errors) {
        AppendDetail(text, Text("plovdex-run::PortError", "port %1: %2", {port, message}));
    }
    for (const std::string& warning : report.warnings) {
        AppendDetail(text, Text("plovdex-run::Warning", "warning: %1", {warning}));
    }
    for (const std::string& line : report.log_lines) {
        AppendDetail(text, Text("plovdex-run::LogLine", "log: %1", {line}));
    }
    for (const Note& note : report.notes) {
        AppendDetail(text, NoteLineText(note));
    }
    for (const OutputSummary& output : report.outputs) AppendLine(text, OutputLine(output));
    for (const GroupLine& group : report.groups) {
        // Added without AppendLine, because escaping would write out the tabs that separate the
        // fields of a group line.
        text += FormatGroupLine(report.id, group) + "\n";
    }
    return text;
}

std::string FormatTextReport(const std::vector<NodeReport>& reports, bool timings) {
    std::string text;
    double seconds = 0;
    std::size_t notes = 0;
    for (const NodeReport& report : reports) {
        text += FormatNodeReport(report, timings);
        // Summed even without timings, but shown only with them. The total is the sum of the
        // nodes' own times, not a time measured around the run.
        seconds += report.seconds;
        notes += report.notes.size();
    }
    AppendLine(text, SummaryLine(reports));
    // The closing lines follow the same rule as the details: rerun and notes appear only when
    // there is something to count.
    if (const std::string rerun = RerunSummaryLine(reports); !rerun.empty()) {
        AppendLine(text, rerun);
    }
    if (notes > 0) {
        AppendLine(text, Text("plovdex-run::NotesSummary",
                              "%1 note(s) on results that may not be what was meant (see \"note:\" "
                              "above); --strict makes them end the run with exit status 1",
                              {std::to_string(notes)}));
    }
    if (timings) {
        AppendLine(text, Text("plovdex-run::TotalTime", "time of all nodes: %1",
                              {FormatSeconds(seconds)}));
    }
    return text;
}

// Cuts at line feeds first, since EscapeControls would write those out too. A text that ends in a
// line feed keeps it, and one that does not gets none added.
std::string EscapeLines(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // On the last line end is npos, and substr then takes all that remains.
        escaped.append(Text::EscapeControls(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        escaped.push_back('\n');
        text.remove_prefix(end + 1);
    }
    return escaped;
}

}  // namespace Zavrel::Runner
