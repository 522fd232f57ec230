#include "TextReport.hpp"

#include "RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

std::string StatusLine(const NodeReport& report) {
    switch (report.status) {
        case NodeStatus::Succeeded:
            return report.HasMessages()
                       ? Text("plovdex-run::StatusSucceededMessages", "succeeded, with messages")
                       : Text("plovdex-run::StatusSucceeded", "succeeded");
        case NodeStatus::Failed:
            return Text("plovdex-run::StatusFailed", "failed: %1", {report.reason});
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
        if (output.count > output.elements.size()) {
            line += Text("plovdex-run::AndMore", "; and %1 more",
                         {std::to_string(output.count - output.elements.size())});
        }
    }
    return line + "\n";
}

}  // namespace

std::string FormatTextReport(const std::vector<NodeReport>& reports) {
    std::string text;
    std::size_t succeeded = 0, with_messages = 0, failed = 0, not_run = 0;
    for (const NodeReport& report : reports) {
        text += report.id + " (" + report.kind + "): " + StatusLine(report) + "\n";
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
        switch (report.status) {
            case NodeStatus::Succeeded:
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
    text += Text("plovdex-run::Summary",
                 "%1 nodes: %2 succeeded, %3 succeeded with messages, %4 failed, %5 not run",
                 {std::to_string(reports.size()), std::to_string(succeeded),
                  std::to_string(with_messages), std::to_string(failed), std::to_string(not_run)}) +
            "\n";
    return text;
}

}  // namespace Zavrel::Runner
