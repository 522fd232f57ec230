#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <zavrel/rule/ObjectProxy.hpp>

#include "cli/CommandLine.hpp"
#include "graph/GraphModel.hpp"
#include "report/RowSources.hpp"
#include "run/GraphExecutor.hpp"

namespace Zavrel::Runner {

/// Problems with --list/--print selectors (a node or port the graph does not have), one text
/// each, found before anything runs.
std::vector<std::string> CheckSelectors(const Graph& graph,
                                        const std::vector<OutputSelector>& selectors,
                                        const char* option);

/// Fills the host's information window with the listings of the selected outputs: for each,
/// a section naming it, then what its objects list (each element of a list in turn). Returns
/// a note for each selector that names no output the run produced.
std::vector<std::string> ListOutputs(const GraphExecutor& executor,
                                     const std::vector<OutputSelector>& selectors);

/// The print-outs of the selected outputs, each under a line naming it.
std::string PrintOutputs(const GraphExecutor& executor,
                         const std::vector<OutputSelector>& selectors);

/// One output a selector names, that the run produced and still holds.
struct SelectedOutput {
    std::string node;
    std::string port;
    std::string label;  // "node.Port"
    const Rule::ObjectProxy* object;
};

/// The outputs a selector names that the run produced and holds, in port order.
std::vector<SelectedOutput> SelectOutputs(const GraphExecutor& executor,
                                          const OutputSelector& selector);

struct ListingOptions {
    /// Labels for the sections of the single objects of a list, in order (a group's value for
    /// each table of a Group By node); none when empty.
    std::vector<std::string> labels;
    /// At most this many single objects of a list are listed; 0 for all.
    std::size_t max_objects = 0;
    /// When set, each listed row read from a file has its source ("file:line") as the aside of
    /// its first cell, beside the row number of a table: the page shows it, the text does not.
    const SourceNames* sources = nullptr;
};

/// Lists an output in the host's information window: what its object lists, or each element
/// of a list in turn, host values as one grid of values. Returns how many single objects were
/// left out for `max_objects`.
std::size_t ListObject(const std::string& label, const Rule::ObjectProxy* object,
                       const ListingOptions& options = {});

/// The labels of a Group By node's tables ("group 'Brankov'"), for ListingOptions; empty for
/// an output of any other node.
std::vector<std::string> GroupLabels(const GraphExecutor& executor, const SelectedOutput& output);

/// One line about an output: "list of 3", or the object's description.
std::string DescribeOutput(const Rule::ObjectProxy* object);

/// The print-out of an output (of each element of a list in turn).
std::string PrintOut(const Rule::ObjectProxy* object);

}  // namespace Zavrel::Runner
