#pragma once

#include <set>
#include <string>
#include <vector>

#include "graph/GraphError.hpp"
#include "graph/GraphModel.hpp"
#include "page/OutputListing.hpp"
#include "run/GraphExecutor.hpp"
#include "run/NodeReport.hpp"

namespace Zavrel::Runner::Page {

struct PageOptions {
    ListingLimits limits;
    std::set<std::string> loaded;  // ids of nodes of loaded results, which links may name
};

/// The run as one self-contained HTML page: the graph's name and comment, the count of what
/// became of its nodes, a table of contents, the graph drawn, and a section per node. The
/// sections are made as the nodes run, so each node's outputs are listed while they are held
/// and only what the page shows is kept.
class RunPage {
public:
    RunPage(const Graph& graph, PageOptions options);

    /// For ExecutionOptions::after_node: the section of a node that has just run or been
    /// passed over.
    void AddNode(const GraphExecutor& executor, const NodeReport& report);

    /// The page, once every node is added.
    std::string Finish(const std::vector<NodeReport>& reports, int exit_status) const;

private:
    const Graph& m_graph;
    PageOptions m_options;
    std::vector<std::string> m_sections;  // in execution order
};

/// The page of a graph that did not pass its checks, so nothing ran: every problem with its
/// node and port, the picture with the faulty nodes and ports marked, and a section per node
/// of what the file gives.
std::string InvalidGraphPage(const Graph& graph, const GraphErrors& errors,
                             const std::set<std::string>& loaded);

}  // namespace Zavrel::Runner::Page
