/*
 * Shows the outputs of a run in two forms: as sections of the host's information window and as
 * plain print-out text. A selector is first resolved against the executor into records that point
 * at the output objects; each object is then walked, lists element by element and to any depth.
 * Listing adds to the shared document of the information window, so what one object added is found
 * by comparing the section count before and after. The check of the selectors needs just the graph
 * and the node templates, not an executor.
 */
#include "report/Presentation.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/ObjectPrintContext.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>

#include "graph/NameHints.hpp"
#include "report/GroupSummary.hpp"
#include "report/ObjectDescription.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Rule::ObjectProxy;

// Keeps the order of the template's ports, which is thereby the order in which SelectOutputs
// returns a node's outputs.
std::vector<std::string> OutputPorts(const Rule::NodeTemplate& kind) {
    std::vector<std::string> ports;
    for (const Rule::PortTemplate& port : kind.ports) {
        if (port.direction == Rule::PortDirection::Output) ports.push_back(port.name.str());
    }
    return ports;
}

bool IsHostValue(const ObjectProxy* object) {
    // The second test keeps a list that has no implementation of its own from passing for a value.
    return object->GetImplementation() == nullptr && !AsList(object);
}

// Host values have no listing of their own: they are listed as a grid of their values.
void ListHostValues(const std::string& label, const std::vector<const ObjectProxy*>& values) {
    auto section = InfoWindow::GetDocument()->AddSection(
        UString("runner_values"),
        UString(std::string_view(Text("plovdex-run::ValuesOf", "Values of %1", {label}))));
    auto grid = section->GetGrid();
    grid->AddGridColumn(UString(std::string_view(Text("plovdex-run::ValueColumn", "Value"))));
    for (const ObjectProxy* value : values) {
        if (value->GetValueKind() == ObjectProxy::ValueKind::Integer) {
            grid->AddIntegerCell(value->GetHostInteger())->SetStyle(UString("non_bold"));
        } else {
            // A string is shown as its bare text; a value that is neither integer nor string falls
            // back on its description.
            std::string text = value->GetValueKind() == ObjectProxy::ValueKind::String
                                   ? value->GetHostString().str()
                                   : DescribeObject(value);
            grid->AddTextCell(UString(std::string_view(text)))->SetStyle(UString("non_bold"));
        }
    }
}

// Walks a list's elements in order, nested lists included, counting the single objects.
class Lister {
public:
    explicit Lister(const ListingOptions& options) : m_options(options) {}

    void List(const std::string& label, const ObjectProxy* object) {
        if (const Rule::CompositeObjectProxy* list = AsList(object)) {
            // The host values of one list are gathered and listed after its other elements, so a
            // list of 1, a table and 2 gives the table's section first and then one grid with 1
            // and 2.
            std::vector<const ObjectProxy*> values;
            for (const ObjectProxy* element : list->Elements()) {
                if (IsHostValue(element)) {
                    values.push_back(element);
                } else {
                    List(label, element);
                }
            }
            if (!values.empty()) ListHostValues(label, values);
            return;
        }
        if (IsHostValue(object)) {
            ListHostValues(label, {object});
            return;
        }
        // Counts across nested lists and goes up for objects left out too. Host values take no
        // position, so they use up neither a label nor a place under `max_objects`.
        const std::size_t position = m_objects++;
        // With `max_objects` 2 and five objects, positions 0 and 1 are listed and positions 2, 3
        // and 4 are counted, so LeftOut gives 3.
        if (m_options.max_objects != 0 && position >= m_options.max_objects) {
            ++m_left_out;
            return;
        }
        const auto document = InfoWindow::GetDocument();
        // Sections from this index on belong to the object listed next; both the source marks and
        // the label rely on it.
        const std::size_t first_section = document->GetSections().size();
        ListSingle(label, object);
        // An object's listing is one section; any other is left as it is.
        if (m_options.sources != nullptr && document->GetSections().size() == first_section + 1) {
            MarkSources(*m_options.sources, object, document->GetSections().back()->Contents());
        }
        // There may be fewer labels than objects: an object past the end, or one with an empty
        // label, keeps the labels its own listing set.
        if (position < m_options.labels.size() && !m_options.labels[position].empty()) {
            const UString text(std::string_view(m_options.labels[position]));
            for (std::size_t i = first_section; i < document->GetSections().size(); ++i) {
                document->GetSections()[i]->SetLabel(text);
            }
        }
    }

    std::size_t LeftOut() const noexcept { return m_left_out; }

private:
    static void ListSingle(const std::string& label, const ObjectProxy* object) {
        const Rule::IObjectProxy* implementation = object->GetImplementation();
        if (!implementation) return;
        // A failure gets a section of its own holding the text PresentSafely returned, so the
        // object still has a place in the window and the walk goes on to the next one.
        if (auto failure = PresentSafely([&] { implementation->ListInfo(object); })) {
            auto section = InfoWindow::GetDocument()->AddSection(UString("runner_unlisted"),
                                                                 UString(std::string_view(label)));
            auto grid = section->GetGrid();
            grid->AddGridColumn(
                UString(std::string_view(Text("plovdex-run::ObjectColumn", "Object"))));
            grid->AddTextCell(UString(std::string_view(*failure)))->SetStyle(UString("non_bold"));
        }
    }

    // A table lists a grid row per table row, each started anew; a single row lists its cells.
    static void MarkSources(const SourceNames& names, const ObjectProxy* object,
                            const InfoWindow::Grid& grid) {
        const std::vector<std::size_t>& starts = grid.GetRowStarts();
        const std::vector<std::shared_ptr<InfoWindow::Cell>>& cells = grid.GetCells();
        // Without row starts the cells form a single row: four cells give one row, no cells give
        // none, which keeps the access to cell 0 below in range. With starts 0, 3 and 6 there are
        // three rows, marked at those cells.
        const std::size_t rows =
            starts.empty() ? std::min<std::size_t>(cells.size(), 1) : starts.size();
        for (std::size_t row = 0; row < rows; ++row) {
            // A row with no known source is passed over and its first cell gets no aside.
            if (const std::optional<Rule::RowSource> source = RowSourceOf(object, row)) {
                cells[starts.empty() ? 0 : starts[row]]->SetAside(
                    UString(std::string_view(names.Text(*source))));
            }
        }
    }

    // Held by reference: the options must outlive the Lister, as they do within ListObject.
    const ListingOptions& m_options;
    std::size_t m_objects = 0;
    std::size_t m_left_out = 0;
};

void AddHeading(const SelectedOutput& output) {
    auto section = InfoWindow::GetDocument()->AddSection(
        UString("runner_output"),
        UString(std::string_view(Text("plovdex-run::OutputHeading", "Output %1", {output.label}))));
    auto grid = section->GetGrid();
    grid->AddGridColumn(UString(std::string_view(Text("plovdex-run::ObjectColumn", "Object"))));
    grid->AddGridColumn(
        UString(std::string_view(Text("plovdex-run::DescriptionColumn", "Description"))));
    // The cells fill the two columns in turn, the name first and then the description, so the
    // order of these calls matters.
    grid->AddTextCell(output.object->GetName());
    grid->AddTextCell(UString(std::string_view(DescribeOutput(output.object))))
        ->SetStyle(UString("non_bold"));
}

void PrintObject(const ObjectProxy* object, Rule::ObjectPrintContext& context) {
    if (const Rule::CompositeObjectProxy* list = AsList(object)) {
        // Elements print into the same context, so their texts follow one another in list order.
        for (const ObjectProxy* element : list->Elements()) PrintObject(element, context);
        return;
    }
    if (const Rule::IObjectProxy* implementation = object->GetImplementation()) {
        if (auto failure = PresentSafely([&] { implementation->PrintDetails(object, &context); })) {
            // The text goes in as an argument, not as the format, so that a percent sign in it is
            // printed as it stands.
            context.Print("%s\n", failure->c_str());
        }
    } else {
        context.Print("%s\n", DescribeObject(object).c_str());
    }
}

std::string NothingToShow(const OutputSelector& selector) {
    // Names the selector as the user gave it: "filter" for a whole node, "filter.Table" for one
    // port.
    const std::string what =
        selector.port.empty() ? selector.node : selector.node + "." + selector.port;
    return Text("plovdex-run::NothingToShow",
                "%1 has no output to show: see the node's report above", {what});
}

}  // namespace

std::vector<std::string> CheckSelectors(const Graph& graph,
                                        const std::vector<OutputSelector>& selectors,
                                        const char* option) {
    std::vector<std::string> problems;
    for (const OutputSelector& selector : selectors) {
        const NodeSpec* node = graph.FindNode(selector.node);
        if (!node) {
            // The ids are gathered just for the message, where they serve both the suggestion and
            // the full list.
            std::vector<std::string> ids;
            for (const NodeSpec& n : graph.nodes) ids.push_back(n.id);
            problems.push_back(
                Text("plovdex-run::SelectorNode",
                     "%1 %2: the graph has no node of this id%3; its nodes are: %4",
                     {option, selector.node, DidYouMean(selector.node, ids), JoinNames(ids)}));
            continue;
        }
        const Rule::NodeTemplate* kind = Rule::Templates::FindNodeKind(node->kind);
        // A selector without a port names the whole node, so there is no port to check. A node of
        // unknown kind is passed over here without a problem being added.
        if (!kind || selector.port.empty()) continue;
        const std::vector<std::string> ports = OutputPorts(*kind);
        if (std::find(ports.begin(), ports.end(), selector.port) == ports.end()) {
            problems.push_back(
                Text("plovdex-run::SelectorPort",
                     "%1 %2.%3: node %4 (%5) has no output port of this name%6; "
                     "its output ports are: %7",
                     {option, selector.node, selector.port, Quoted(selector.node), node->kind,
                      DidYouMean(selector.port, ports), JoinNames(ports)}));
        }
    }
    return problems;
}

std::vector<std::string> ListOutputs(const GraphExecutor& executor,
                                     const std::vector<OutputSelector>& selectors) {
    std::vector<std::string> notes;
    for (const OutputSelector& selector : selectors) {
        const std::vector<SelectedOutput> selected = SelectOutputs(executor, selector);
        // An empty selection adds a note and the loop below does nothing, so one selector without
        // output does not stop the others.
        if (selected.empty()) notes.push_back(NothingToShow(selector));
        for (const SelectedOutput& output : selected) {
            AddHeading(output);
            ListingOptions options;
            // Worked out for each output anew, since the labels fit just the tables of that one
            // output; they are empty for anything but grouped tables.
            options.labels = GroupLabels(executor, output);
            ListObject(output.label, output.object, options);
        }
    }
    return notes;
}

std::string PrintOutputs(const GraphExecutor& executor,
                         const std::vector<OutputSelector>& selectors) {
    std::string text;
    for (const OutputSelector& selector : selectors) {
        const std::vector<SelectedOutput> selected = SelectOutputs(executor, selector);
        if (selected.empty()) text += NothingToShow(selector) + "\n";
        for (const SelectedOutput& output : selected) {
            text += Text("plovdex-run::PrintHeading", "Print-out of %1:", {output.label}) + "\n";
            text += PrintOut(output.object);
            // Ends an unfinished last line, so that the next heading starts on a line of its own.
            if (!text.empty() && text.back() != '\n') text += "\n";
        }
    }
    return text;
}

std::vector<SelectedOutput> SelectOutputs(const GraphExecutor& executor,
                                          const OutputSelector& selector) {
    std::vector<SelectedOutput> selected;
    const NodeSpec* node = executor.FindNode(selector.node);
    const Rule::NodeTemplate* kind = node ? Rule::Templates::FindNodeKind(node->kind) : nullptr;
    const Rule::ObjectProxyMap* outputs = executor.Outputs(selector.node);
    // An unknown node, an unknown kind and a node without outputs all give an empty result, which
    // ListOutputs and PrintOutputs turn into a note.
    if (!kind || !outputs) return selected;
    for (const std::string& port : OutputPorts(*kind)) {
        // An empty port in the selector lets each output port of the node through.
        if (!selector.port.empty() && selector.port != port) continue;
        const auto found = outputs->find(UString(std::string_view(port)));
        // A port whose entry holds no object is treated like a port with no entry. The record
        // takes a plain pointer and keeps nothing alive, so it must not outlast the executor's
        // outputs.
        if (found != outputs->end() && found->second) {
            selected.push_back({selector.node, port, selector.node + "." + port, found->second});
        }
    }
    return selected;
}

std::size_t ListObject(const std::string& label, const ObjectProxy* object,
                       const ListingOptions& options) {
    // A new Lister for each call starts the positions and the left-out count at zero, so the limit
    // and the labels apply to one output at a time.
    Lister lister(options);
    lister.List(label, object);
    return lister.LeftOut();
}

std::vector<std::string> GroupLabels(const GraphExecutor& executor, const SelectedOutput& output) {
    std::vector<std::string> labels;
    const NodeSpec* node = executor.FindNode(output.node);
    const Rule::NodeTemplate* kind = node ? Rule::Templates::FindNodeKind(node->kind) : nullptr;
    const Rule::ObjectProxyMap* outputs = executor.Outputs(output.node);
    // Both the node's kind and the port must match, because another output of the same node does
    // not hold one table for each group.
    if (!kind || !outputs || kind->identifier != Table::GroupByNodeTemplate::GetIdentifier() ||
        output.port != Table::GroupByNodeTemplate::GetGroupedTablesOutputName().view()) {
        return labels;
    }
    // Lister matches labels to tables by position alone, so the group lines have to come in the
    // order of the tables.
    for (const GroupLine& group : SummarizeGroups(*outputs)) {
        labels.push_back(Text("plovdex-run::GroupLabel", "group %1", {Quoted(group.value)}));
    }
    return labels;
}

std::string DescribeOutput(const ObjectProxy* object) {
    if (const Rule::CompositeObjectProxy* list = AsList(object)) {
        return Text("plovdex-run::ListOf", "list of %1", {std::to_string(list->Count())});
    }
    return DescribeWithPreview(object);
}

std::string PrintOut(const ObjectProxy* object) {
    // One context collects the whole walk, so a list comes back as a single text.
    Rule::ObjectPrintContext context;
    PrintObject(object, context);
    return context.GetText();
}

}  // namespace Zavrel::Runner
