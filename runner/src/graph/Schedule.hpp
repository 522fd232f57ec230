#pragma once

#include <cstddef>
#include <vector>

namespace Zavrel::Runner {

/// Nodes 0..n-1 and, per node, the nodes it depends on.
using Dependencies = std::vector<std::vector<std::size_t>>;

struct Schedule {
    /// Dependency order; among nodes free to run, the one earlier in the file first. Nodes in
    /// or behind a cycle are left out.
    std::vector<std::size_t> order;
    /// One cycle of each group of nodes that wait on each other, as the nodes along it in the
    /// flow of data, from the group's node earliest in the file (repeated at the end); in the
    /// order of those nodes.
    std::vector<std::vector<std::size_t>> cycles;
};

Schedule MakeSchedule(const Dependencies& depends_on);

}  // namespace Zavrel::Runner
