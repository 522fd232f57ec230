#pragma once

#include <set>
#include <string>
#include <vector>

#include "graph/GraphError.hpp"
#include "graph/GraphModel.hpp"
#include "page/OutputListing.hpp"
#include "run/GraphExecutor.hpp"
#include "run/NodeReport.hpp"
#include "run/RunObserver.hpp"

namespace Zavrel::Runner::Page {

struct PageOptions {
    ListingLimits limits;
    std::set<std::string> loaded;  // ids of nodes of loaded results, which links may name
    bool refresh = false;          // the page loads itself again (--watch rewrites it)
};

/// The run as one self-contained HTML page: the graph's name and comment, the count of what
/// became of its nodes, a table of contents, the graph drawn, and a section per node. As an
/// observer of the run it lists each node's outputs while they are held, so only what the page
/// shows is kept; the sections are made at the end, when each node's report has its notes.
class RunPage final : public RunObserver {
public:
    /// The page of a run of `graph` by `executor`, whose outputs it lists.
    RunPage(const Graph& graph, const GraphExecutor& executor, PageOptions options);

    void NodeReported(const NodeStep& step, const NodeReport& report) override;

    /// The page, once every node has had its turn.
    std::string Finish(const std::vector<NodeReport>& reports, int exit_status) const;

private:
    const Graph& m_graph;
    const GraphExecutor& m_executor;
    PageOptions m_options;
    SourceNames m_sources;
    std::vector<std::string> m_listings;  // each node's outputs, in the run's order
};

/// The page of a graph that did not pass its checks, so nothing ran: every problem with its
/// node and port, the picture with the faulty nodes and ports marked, and a section per node
/// of what the file gives. `refresh`: the page loads itself again, as the page of a run does
/// under --watch, so that it shows the run once the graph is corrected.
std::string InvalidGraphPage(const Graph& graph, const GraphErrors& errors,
                             const std::set<std::string>& loaded, bool refresh = false);

}  // namespace Zavrel::Runner::Page
