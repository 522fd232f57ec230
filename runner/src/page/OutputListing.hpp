#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "graph/GraphModel.hpp"
#include "report/RowSources.hpp"
#include "run/GraphExecutor.hpp"

namespace Zavrel::Runner::Page {

struct ListingLimits {
    std::size_t rows = 1000;      // rows of each listing, and objects of each list; 0 for all
    std::set<std::string> print;  // nodes whose outputs are printed too
};

/// The outputs of a node that has just run, for its section of the page: per output a heading,
/// its description, the listings of its objects (through the host's information window, which
/// keeps at most `limits.rows` rows of each) and, for the nodes asked for, the print-out.
/// Leaves the information window empty.
/// Each listed row read from a file shows where it came from, named by `sources`.
std::string ListNodeOutputs(const GraphExecutor& executor, const std::string& node,
                            const ListingLimits& limits, const SourceNames& sources);

}  // namespace Zavrel::Runner::Page
