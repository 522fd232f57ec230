/*
 * Builds the plain text report of a run: one block per node in the order given, then a summary
 * line over them all. FormatTextReport writes a node's status line and below it the port errors,
 * warnings, log lines, outputs and group lines, leaving the layout of single lines to the helpers
 * before it. Fixed wording goes through Text under a key, while ids, reasons and messages are put
 * in as they come.
 */
#include "TextReport.hpp"

#include "RunnerText.hpp"
#include "StatusText.hpp"
#include "TimeText.hpp"

namespace Zavrel::Runner {
namespace {

std::string StatusLine(const NodeReport& report) {
    switch (report.status) {
        case NodeStatus::Succeeded:
            return StatusInWords(report);
        case NodeStatus::Failed:
            return Text("plovdex-run::StatusFailed", "failed: %1", {report.reason});
        // The reason stands alone, without the prefix a failure gets, so it has to read as a whole
        // status.
        case NodeStatus::NotRun:
            return report.reason;
    }
    return std::string();
}

void AppendDetail(std::string& text, const std::string& detail) {
    text.append("  ").append(detail).append("\n");
}

std::string OutputLine(const OutputSummary& output) {
    std::string line = "  -> " + output.port + ": ";
    if (!output.is_list) return line + output.description + "\n";
    line += Text("plovdex-run::ListOf", "list of %1", {std::to_string(output.count)});
    if (!output.type.empty()) line += " " + output.type;
    if (!output.elements.empty()) {
        line += ": ";
        for (std::size_t i = 0; i < output.elements.size(); ++i) {
            line += (i == 0 ? "" : "; ") + output.elements[i];
        }
        // The elements may be only the first part of the list: a count of 10 with 3 elements ends
        // in "; and 7 more". The test also keeps the unsigned subtraction from wrapping.
        if (output.count > output.elements.size()) {
            line += Text("plovdex-run::AndMore", "; and %1 more",
                         {std::to_string(output.count - output.elements.size())});
        }
    }
    return line + "\n";
}

}  // namespace

std::string FormatTextReport(const std::vector<NodeReport>& reports, bool timings) {
    std::string text;
    double seconds = 0;
    for (const NodeReport& report : reports) {
        text += report.id + " (" + report.kind + "): " + StatusLine(report) + "\n";
        if (timings) {
            AppendDetail(
                text, Text("plovdex-run::NodeTime", "time: %1", {FormatSeconds(report.seconds)}));
        }
        // Summed with or without `timings`, though the total is written only with it.
        seconds += report.seconds;
        for (const auto& [port, message] : report.port_errors) {
            AppendDetail(text, Text("plovdex-run::PortError", "port %1: %2", {port, message}));
        }
        for (const std::string& warning : report.warnings) {
            AppendDetail(text, Text("plovdex-run::Warning", "warning: %1", {warning}));
        }
        for (const std::string& line : report.log_lines) {
            AppendDetail(text, Text("plovdex-run::LogLine", "log: %1", {line}));
        }
        for (const OutputSummary& output : report.outputs) text += OutputLine(output);
        for (const GroupLine& group : report.groups) {
            text += FormatGroupLine(report.id, group) + "\n";
        }
    }
    text += SummaryLine(reports) + "\n";
    if (timings) {
        text += Text("plovdex-run::TotalTime", "time of all nodes: %1", {FormatSeconds(seconds)}) +
                "\n";
    }
    return text;
}

}  // namespace Zavrel::Runner
