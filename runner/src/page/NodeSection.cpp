/*
 * Turns a node, its state and its run report into one HTML section appended to the page.
 * AppendNodeSection writes the frame and heading, then hands over to the helpers for inputs,
 * messages and groups, which append to the same string in the order the reader sees them. The
 * helpers for inputs and groups write nothing when they have nothing to show, and so does the one
 * for messages. Links between sections work because the section's id and the links to it both come
 * from NodeAnchor.
 */
#include "page/NodeSection.hpp"

#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/rule/Templates.hpp>

#include "page/HtmlElement.hpp"
#include "report/RowPositions.hpp"
#include "report/StatusText.hpp"
#include "report/TimeText.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner::Page {
namespace {

using InfoWindow::AppendHtmlEscaped;

// Tests the alternatives of the element one by one; what is left must be a Link, as std::get
// throws for another type.
void AppendInputElement(const NodeIndex& nodes, const InputElement& element, std::string& out) {
    if (const std::string* text = std::get_if<std::string>(&element)) {
        AppendElement("span", "literal", "\"" + *text + "\"", out);
    } else if (const int* number = std::get_if<int>(&element)) {
        AppendElement("span", "literal", std::to_string(*number), out);
    } else if (const EntityRef* entity = std::get_if<EntityRef>(&element)) {
        // An entity without a name is shown by its tag, so tag 42 reads "#42".
        AppendElement("span", "entity",
                      entity->name.empty() ? "#" + std::to_string(entity->tag) : entity->name, out);
    } else {
        const Link& link = std::get<Link>(element);
        // A link to a node that is not in the graph has no section to lead to, so it becomes plain
        // text instead of an anchor.
        if (nodes.Find(link.node)) {
            out.append("<a class=\"link\" href=\"#" + NodeAnchor(link.node) + "\">");
            AppendHtmlEscaped(link.Text(), out);
            out.append("</a>");
        } else {
            AppendElement("span", "link", link.Text(), out);
        }
    }
}

void AppendInputs(const NodeIndex& nodes, const NodeSpec& node, std::string& out) {
    if (node.inputs.empty()) return;
    out.append("<dl class=\"inputs\">\n");
    for (const NodeInput& input : node.inputs) {
        AppendElement("dt", "", input.port, out);
        out.append("<dd>");
        // The brackets tell a list of one from a single value: "[5]" against "5". An empty list
        // shows as "[]".
        if (input.value.is_list) out.append("[");
        for (std::size_t i = 0; i < input.value.elements.size(); ++i) {
            if (i != 0) out.append(", ");
            AppendInputElement(nodes, input.value.elements[i], out);
        }
        if (input.value.is_list) out.append("]");
        out.append("</dd>\n");
    }
    out.append("</dl>\n");
}

// Gathers the items in a string of their own first, so that a node without messages gets no empty
// list. Problems come before what the run reported, and a null report adds nothing.
void AppendMessages(const NodeSectionContent& content, std::string& out) {
    std::string items;
    const auto item = [&items](const char* cls, const std::string& text) {
        items.append("<li class=\"").append(cls).append("\">");
        AppendHtmlEscaped(text, items);
        items.append("</li>\n");
    };
    for (const GraphError& problem : content.problems) {
        const std::string where =
            problem.line > 0 ? Text("plovdex-run::LineColumn", "line %1, column %2: ",
                                    {std::to_string(problem.line), std::to_string(problem.column)})
                             : std::string();
        item("problem", problem.port.empty() ? where + problem.problem
                                             : Text("plovdex-run::PortError", "port %1: %2",
                                                    {problem.port, where + problem.problem}));
    }
    if (const NodeReport* report = content.report) {
        for (const auto& [port, message] : report->port_errors) {
            item("port-error", Text("plovdex-run::PortError", "port %1: %2", {port, message}));
        }
        for (const std::string& warning : report->warnings) {
            item("warning", Text("plovdex-run::Warning", "warning: %1", {warning}));
        }
        for (const std::string& line : report->log_lines) {
            item("log", Text("plovdex-run::LogLine", "log: %1", {line}));
        }
        for (const Note& note : report->notes) {
            item("note", NoteLineText(note));
        }
    }
    if (items.empty()) return;
    out.append("<ul class=\"messages\">\n").append(items).append("</ul>\n");
}

void AppendGroups(const NodeReport& report, std::string& out) {
    if (report.groups.empty()) return;
    out.append("<table class=\"groups\"><thead><tr>");
    AppendElement("th", "", Text("plovdex-run::GroupColumn", "Group"), out);
    AppendElement("th", "number", Text("plovdex-run::RowsColumn", "Rows"), out);
    out.append("</tr></thead>\n<tbody>\n");
    for (const GroupLine& group : report.groups) {
        out.append("<tr>");
        AppendElement("td", "", group.value, out);
        AppendElement("td", "number", std::to_string(group.rows), out);
        out.append("</tr>\n");
    }
    out.append("</tbody></table>\n");
}

}  // namespace

// `content.node` is dereferenced at once and must be set; `content.report` may be null, which
// leaves out time, reason, rerun line, report messages and groups.
void AppendNodeSection(const NodeIndex& nodes, const NodeSectionContent& content,
                       std::string& out) {
    const NodeSpec& node = *content.node;
    // For a kind without a template this is null, and the heading then shows the bare kind name in
    // place of "title (kind)".
    const Rule::NodeTemplate* kind = Rule::Templates::FindNodeKind(node.kind);
    const char* state = StateClass(content.state);
    out.append("<section class=\"node ").append(state).append("\" id=\"");
    out.append(NodeAnchor(node.id)).append("\" data-node=\"");
    AppendHtmlEscaped(node.id, out);
    out.append("\">\n<h2>");
    // The state is both a word in the class and text in the badge: the class "state failed" picks
    // the colour by the style sheet's span.state.failed.
    AppendElement("span", std::string("state ") + state, StateInWords(content.state), out);
    out.append(" ");
    AppendElement("span", "node-id", node.id, out);
    out.append(" ");
    AppendElement("span", "node-kind",
                  kind ? std::string(kind->title) + " (" + node.kind + ")" : node.kind, out);
    out.append("</h2>\n");
    if (!node.comment.empty()) AppendElement("p", "comment", node.comment, out);
    if (const NodeReport* report = content.report) {
        // A node that was not run has no time worth showing, though its reason below may still say
        // why.
        if (report->status != NodeStatus::NotRun) {
            AppendElement(
                "p", "time",
                Text("plovdex-run::NodeTime", "time: %1", {FormatSeconds(report->seconds)}), out);
            out.append("\n");
        }
        if (!report->reason.empty()) {
            AppendElement("p", "reason", report->reason, out);
            out.append("\n");
        }
        if (const std::string rerun = RerunInWords(*report); !rerun.empty()) {
            AppendElement("p", "rerun", rerun, out);
            out.append("\n");
        }
    }
    AppendInputs(nodes, node, out);
    AppendMessages(content, out);
    if (content.report) AppendGroups(*content.report, out);
    // These are finished markup from ListNodeOutputs and go in unescaped; escaping them here would
    // show their tags as text.
    out.append(content.outputs_html);
    out.append("</section>\n");
}

}  // namespace Zavrel::Runner::Page
