/*
 * Renders the outputs of one node as HTML by way of the host's information window, which serves as
 * a shared scratch document. For each selected output the window is emptied and given a row limit,
 * ListObject fills it, its contents are copied out as HTML, and the guard then empties it again.
 * Since the window is shared, an output's listing must be copied out before the next output is
 * begun.
 */
#include "page/OutputListing.hpp"

#include <zavrel/infowindow/InfoWindow.hpp>

#include "report/ObjectDescription.hpp"
#include "report/Presentation.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner::Page {
namespace {

using InfoWindow::AppendHtmlEscaped;

// The row limit of the window while a page's listings are made; none again after.
class RowLimit {
public:
    // Clears before setting the limit, so that rows left from earlier use do not end up in the
    // page.
    RowLimit(InfoWindow::Document& document, std::size_t rows) : m_document(document) {
        m_document.Clear();
        m_document.SetRowLimit(rows);
    }
    // Being a destructor, this restores the window also when making a listing throws.
    ~RowLimit() {
        m_document.Clear();
        m_document.SetRowLimit(0);
    }
    // A copy would clear the window and lift the limit when it went away, while the original was
    // still in use.
    RowLimit(const RowLimit&) = delete;
    RowLimit& operator=(const RowLimit&) = delete;

private:
    InfoWindow::Document& m_document;
};

// Counts the leaves of nested lists: for [a, [b, c]] the result is 1 + 2 = 3, and an empty list
// counts 0.
std::size_t SingleObjects(const Rule::ObjectProxy* object) {
    const Rule::CompositeObjectProxy* list = AsList(object);
    if (!list) return 1;
    std::size_t count = 0;
    for (const Rule::ObjectProxy* element : list->Elements()) count += SingleObjects(element);
    return count;
}

void AppendOutput(const GraphExecutor& executor, const SelectedOutput& output,
                  const ListingLimits& limits, const SourceNames& sources, std::string& out) {
    auto document = InfoWindow::GetDocument();
    // Declared after `document`, so it is destroyed first and its reference is still good when it
    // clears the window.
    const RowLimit limit(*document, limits.rows);
    out.append("<section class=\"output\">\n<h3>");
    AppendHtmlEscaped(Text("plovdex-run::OutputHeading", "Output %1", {output.label}), out);
    out.append("</h3>\n<p class=\"description\">");
    const OutputSummary summary = SummarizeOutput(output.port, output.object, 0);
    AppendHtmlEscaped(summary.is_list ? DescribeOutput(output.object) + " " + summary.type
                                      : DescribeOutput(output.object),
                      out);
    out.append(" <span class=\"object-name\">(");
    AppendHtmlEscaped(summary.name, out);
    out.append(")</span></p>\n");

    ListingOptions options;
    options.labels = GroupLabels(executor, output);
    // The same number limits the rows of a listing and the objects of a list; with 1000, a list of
    // 1200 single objects is cut too, and the rest is reported below.
    options.max_objects = limits.rows;
    options.sources = &sources;
    // Must come before AppendHtmlSections, which turns what the listing put into the window into
    // HTML.
    const std::size_t left_out = ListObject(output.label, output.object, options);
    InfoWindow::AppendHtmlSections(*document, 4, out);
    if (left_out != 0) {
        // The total counts single objects within nested lists, not the elements of the outer list.
        out.append("<p class=\"dropped-rows\">");
        AppendHtmlEscaped(
            Text("plovdex-run::ObjectsLeftOut", "%1 more objects of %2 are not listed",
                 {std::to_string(left_out), std::to_string(SingleObjects(output.object))}),
            out);
        out.append("</p>\n");
    }
    if (limits.print.count(output.node) != 0) {
        // The attribute is written with a value because the page must also be readable as XML,
        // which has no bare attributes.
        out.append("<details class=\"print-out\" open=\"open\"><summary>");
        AppendHtmlEscaped(Text("plovdex-run::PrintHeading", "Print-out of %1:", {output.label}),
                          out);
        out.append("</summary>\n<pre>");
        AppendHtmlEscaped(PrintOut(output.object), out);
        out.append("</pre></details>\n");
    }
    out.append("</section>\n");
}

}  // namespace

std::string ListNodeOutputs(const GraphExecutor& executor, const std::string& node,
                            const ListingLimits& limits, const SourceNames& sources) {
    std::string out;
    for (const SelectedOutput& output : SelectOutputs(executor, {node, ""})) {
        AppendOutput(executor, output, limits, sources, out);
    }
    return out;
}

}  // namespace Zavrel::Runner::Page
