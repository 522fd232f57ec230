/*
 * Puts together the complete HTML page for a graph, either after a run or when the graph did not
 * validate. During a run NodeReported stores the outputs of a node as ready HTML, and Finish later
 * joins them with the reports by position. InvalidGraphPage has no reports and shows the errors
 * instead, as a table and within the sections of the nodes concerned. Both go through the same
 * steps: start, summary, contents, picture, node sections, end, and a last pass that makes the
 * text valid UTF-8. The helpers append to one string, so their order is the order on the page.
 */
#include "page/RunPage.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <zavrel/infowindow/InfoWindow.hpp>

#include "page/GraphPicture.hpp"
#include "page/HtmlElement.hpp"
#include "page/NodeSection.hpp"
#include "page/PageStyle.hpp"
#include "report/StatusText.hpp"
#include "report/TimeText.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner::Page {
namespace {

using InfoWindow::AppendHtmlEscaped;

// The start of the page up to its summary lines. Every element is closed, so XML tools can
// read the page too; nothing is fetched from elsewhere and nothing runs.
// Refreshing, the page loads itself again every few seconds: --watch rewrites it after each
// run, and a page that runs no script can only ask its browser to.
void AppendStart(const Graph& graph, std::string& out, bool refresh = false) {
    const std::string name = graph.file.string();
    out.append("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />\n");
    if (refresh) out.append("<meta http-equiv=\"refresh\" content=\"2\" />\n");
    out.append("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n");
    out.append("<title>");
    AppendHtmlEscaped(name, out);
    out.append("</title>\n<style>\n");
    // The host's style sheet follows the page's own, so where two rules are equally specific the
    // host's wins.
    out.append(PageStyleSheet());
    out.append(InfoWindow::HtmlStyleSheet());
    out.append("</style>\n</head>\n<body>\n<header>\n<h1>");
    AppendHtmlEscaped(name, out);
    out.append("</h1>\n");
    // The header element stays open here: the callers add their summary lines and close it
    // themselves.
    if (!graph.comment.empty()) {
        AppendElement("p", "comment", graph.comment, out);
        out.append("\n");
    }
}

// One line of the contents: a link to `anchor` showing `id`, followed by the title and the state
// in words.
struct ContentsEntry {
    std::string anchor;
    std::string id;
    std::string title;
    BoxState state;
};

// Writes links to the parts that the page will have. `problems` is the number of errors, and 0
// leaves their link out; `graph_drawn` covers both the picture and the nodes, so it must agree
// with what the caller appends afterwards.
void AppendContents(const std::vector<ContentsEntry>& nodes, std::size_t problems, bool graph_drawn,
                    std::string& out) {
    out.append("<nav class=\"contents\">\n<h2>");
    AppendHtmlEscaped(Text("plovdex-run::PageContents", "Contents"), out);
    out.append("</h2>\n<ol>\n");
    if (graph_drawn) {
        out.append("<li><a href=\"#graph\">");
        AppendHtmlEscaped(Text("plovdex-run::PageGraph", "The graph"), out);
        out.append("</a></li>\n");
    }
    if (problems != 0) {
        out.append("<li><a href=\"#problems\">");
        AppendHtmlEscaped(
            Text("plovdex-run::PageProblems", "Problems (%1)", {std::to_string(problems)}), out);
        out.append("</a></li>\n");
    }
    // Without a drawn graph there are no nodes to list, so the lists are closed here and the
    // nested one is not begun.
    if (!graph_drawn) {
        out.append("</ol>\n</nav>\n");
        return;
    }
    out.append("<li><a href=\"#nodes\">");
    AppendHtmlEscaped(Text("plovdex-run::PageNodes", "Nodes"), out);
    out.append("</a>\n<ol>\n");
    for (const ContentsEntry& node : nodes) {
        // The state is in words beside the dot, so the dot needs no title.
        out.append("<li><a href=\"#" + node.anchor + "\"><span class=\"dot ");
        out.append(StateClass(node.state)).append("\"></span>");
        AppendHtmlEscaped(node.id, out);
        out.append("</a> <span class=\"node-kind\">");
        AppendHtmlEscaped(node.title + " \u00b7 " + StateInWords(node.state), out);
        out.append("</span></li>\n");
    }
    out.append("</ol></li>\n</ol>\n</nav>\n");
}

void AppendPicture(const DrawnGraph& drawn, std::string& out) {
    out.append("<section id=\"graph\">\n<h2>");
    AppendHtmlEscaped(Text("plovdex-run::PageGraph", "The graph"), out);
    out.append("</h2>\n<div class=\"picture\">\n");
    AppendGraphPicture(drawn, out);
    out.append("</div>\n<ul class=\"legend\">\n");
    // A set gives one legend entry per state however many nodes have it, in the order of the enum:
    // with five succeeded nodes and one failed, the legend has two entries.
    std::set<BoxState> shown;
    for (const DrawnNode& node : drawn.nodes) shown.insert(node.state);
    for (BoxState state : shown) {
        out.append("<li><span class=\"dot ").append(StateClass(state)).append("\"></span>");
        AppendHtmlEscaped(StateInWords(state), out);
        out.append("</li>\n");
    }
    // The sign for notes is explained only if at least one box has notes.
    if (std::any_of(drawn.nodes.begin(), drawn.nodes.end(),
                    [](const DrawnNode& node) { return node.notes != 0; })) {
        out.append("<li class=\"with-notes\"><span class=\"note-sign\">i</span>");
        AppendHtmlEscaped(Text("plovdex-run::PageWithNotes", "with notes"), out);
        out.append("</li>\n");
    }
    out.append("</ul>\n</section>\n");
}

// Appends nothing without errors, which matches AppendContents leaving out the link to this
// section when the count is 0.
void AppendProblems(const GraphErrors& errors, std::string& out) {
    if (errors.empty()) return;
    out.append("<section id=\"problems\">\n<h2>");
    AppendHtmlEscaped(
        Text("plovdex-run::PageProblems", "Problems (%1)", {std::to_string(errors.size())}), out);
    out.append("</h2>\n<table class=\"problems\"><thead><tr>");
    for (const std::string& caption :
         {Text("plovdex-run::NodeColumn", "Node"), Text("plovdex-run::PortColumn", "Port"),
          Text("plovdex-run::ProblemColumn", "Problem")}) {
        out.append("<th>");
        AppendHtmlEscaped(caption, out);
        out.append("</th>");
    }
    out.append("</tr></thead>\n<tbody>\n");
    for (const GraphError& error : errors) {
        out.append("<tr><td class=\"where\">");
        // An error that concerns the graph as a whole names no node and leaves the cell empty.
        if (!error.node.empty()) {
            out.append("<a href=\"#" + NodeAnchor(error.node) + "\">");
            AppendHtmlEscaped(error.node, out);
            out.append("</a>");
        }
        out.append("</td><td class=\"where\">");
        AppendHtmlEscaped(error.port, out);
        out.append("</td><td>");
        // The position is put before the problem only if it is known, that is, if the line is
        // above 0.
        AppendHtmlEscaped(error.line > 0
                              ? Text("plovdex-run::LineColumn", "line %1, column %2: ",
                                     {std::to_string(error.line), std::to_string(error.column)}) +
                                    error.problem
                              : error.problem,
                          out);
        out.append("</td></tr>\n");
    }
    out.append("</tbody></table>\n</section>\n");
}

// Opens the element that the contents link to as "#nodes"; AppendEnd must then be called with true
// to close it.
void AppendNodesStart(std::string& out) { out.append("<div id=\"nodes\">\n"); }

// `nodes` tells whether AppendNodesStart was called; a mismatch would leave the div open or close
// one too many.
void AppendEnd(bool nodes, std::string& out) {
    out.append(nodes ? "</div>\n</body>\n</html>\n" : "</body>\n</html>\n");
}

// Gives the contents entries in the order of `order`, which need not be the order in which the
// boxes were drawn.
std::vector<ContentsEntry> Entries(const DrawnGraph& drawn, const std::vector<std::string>& order) {
    std::map<std::string, const DrawnNode*> by_id;
    // With emplace the first of several nodes sharing an id is kept, and looking up that id finds
    // this one.
    for (const DrawnNode& node : drawn.nodes) by_id.emplace(node.id, &node);
    std::vector<ContentsEntry> entries;
    for (const std::string& id : order) {
        const auto found = by_id.find(id);
        // A node that was not drawn, or that has no anchor to link to, gets no entry.
        if (found == by_id.end() || found->second->anchor.empty()) continue;
        const DrawnNode& node = *found->second;
        entries.push_back({node.anchor, node.id, node.title, node.state});
    }
    return entries;
}

}  // namespace

RunPage::RunPage(const Graph& graph, const GraphExecutor& executor, PageOptions options)
    : m_graph(graph),
      m_executor(executor),
      m_options(std::move(options)),
      m_sources(graph.directory) {}

// Makes the node's listing while its outputs are at hand and stores it as HTML, so that Finish
// does not need the objects any more.
void RunPage::NodeReported(const NodeStep& step, const NodeReport& report) {
    // Grows the list up to this position and leaves gaps as empty strings: a first report at
    // position 3 makes four entries, of which 0 to 2 are empty.
    if (m_listings.size() <= step.position) m_listings.resize(step.position + 1);
    m_listings[step.position] = ListNodeOutputs(m_executor, report.id, m_options.limits, m_sources);
}

// The position in `reports` must mean the same as the step position in NodeReported, as the
// listings are matched by it. The method changes no members, so the page can be made again.
std::string RunPage::Finish(const std::vector<NodeReport>& reports, int exit_status) const {
    const DrawnGraph drawn = DrawGraph(m_graph, reports, {}, m_options.loaded);
    std::string out;
    AppendStart(m_graph, out, m_options.refresh);
    AppendElement("p", "summary", SummaryLine(reports), out);
    out.append("\n");
    if (const std::string rerun = RerunSummaryLine(reports); !rerun.empty()) {
        AppendElement("p", "rerun-summary", rerun, out);
        out.append("\n");
    }
    double seconds = 0;
    // This adds up the times of the nodes, so it may differ from the time that passed on the
    // clock.
    for (const NodeReport& report : reports) seconds += report.seconds;
    AppendElement("p", "run-facts",
                  Text("plovdex-run::PageRunFacts", "exit status %1; time of all nodes: %2",
                       {std::to_string(exit_status), FormatSeconds(seconds)}),
                  out);
    out.append("</header>\n");
    std::vector<std::string> order;
    // Contents and sections both follow the reports, so they list the nodes in the same order.
    for (const NodeReport& report : reports) order.push_back(report.id);
    AppendContents(Entries(drawn, order), 0, true, out);
    AppendPicture(drawn, out);
    AppendNodesStart(out);
    const NodeIndex nodes(m_graph.nodes);
    for (std::size_t p = 0; p < reports.size(); ++p) {
        NodeSectionContent content;
        const std::optional<std::size_t> node = nodes.Find(reports[p].id);
        // A report whose id is not in the graph has no node to describe, and AppendNodeSection
        // needs one.
        if (!node) continue;
        content.node = &m_graph.nodes[*node];
        content.report = &reports[p];
        content.state = StateOf(reports[p]);
        // The list ends at the highest position reported, so it can be shorter than `reports`;
        // nodes beyond it have no outputs to show.
        if (p < m_listings.size()) content.outputs_html = m_listings[p];
        AppendNodeSection(nodes, content, out);
    }
    AppendEnd(true, out);
    // Done last and on the whole page, so that it covers names, messages and listings alike.
    MakeValidUtf8(out);
    return out;
}

// Each section's `report` stays null here, so AppendNodeSection shows the node's inputs and
// problems but no time, groups or log lines.
std::string InvalidGraphPage(const Graph& graph, const GraphErrors& errors,
                             const std::set<std::string>& loaded, bool refresh) {
    const DrawnGraph drawn = DrawGraph(graph, {}, errors, loaded);
    std::string out;
    AppendStart(graph, out, refresh);
    AppendElement(
        "p", "summary",
        Text("plovdex-run::GraphNotRun", "the graph was not run: %1 problem(s) to correct first",
             {std::to_string(errors.size())}),
        out);
    out.append("\n");
    out.append("</header>\n");
    std::vector<std::string> order;
    for (const NodeSpec& node : graph.nodes) order.push_back(node.id);
    // A graph that could not be read has nothing to draw and no nodes to show.
    const bool drawn_nodes = !drawn.nodes.empty();
    AppendContents(Entries(drawn, order), errors.size(), drawn_nodes, out);
    AppendProblems(errors, out);
    if (drawn_nodes) AppendPicture(drawn, out);
    if (drawn_nodes) AppendNodesStart(out);
    const NodeIndex nodes(graph.nodes);
    std::map<std::string, GraphErrors> problems;  // by node id: two nodes may share one
    // Errors without a node are gathered under the empty id; the table above shows them in any
    // case.
    for (const GraphError& error : errors) problems[error.node].push_back(error);
    for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
        NodeSectionContent content;
        content.node = &graph.nodes[n];
        // Relies on DrawGraph placing the graph's nodes first and in their own order; looking up
        // by id instead would mix up nodes that share one.
        content.state = drawn.nodes[n].state;
        // Nodes with the same id each get the full set of problems recorded under it.
        if (const auto found = problems.find(graph.nodes[n].id); found != problems.end()) {
            content.problems = found->second;
        }
        AppendNodeSection(nodes, content, out);
    }
    // The same flag decided whether the nodes' div was opened, so the two stay in step.
    AppendEnd(drawn_nodes, out);
    MakeValidUtf8(out);
    return out;
}

}  // namespace Zavrel::Runner::Page
