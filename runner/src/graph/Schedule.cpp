#include "graph/Schedule.hpp"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace Zavrel::Runner {
namespace {

// The strongly connected groups of the nodes left unscheduled (each of them in or behind a
// cycle), by Tarjan's walk along dependencies, with a path of its own so that a chain as long
// as the graph takes no stack. Every node and dependency is walked once, so finding them costs
// in proportion to the graph. A node alone in its group is behind a cycle, unless it waits on
// itself.
std::vector<std::vector<std::size_t>> CycleGroups(const Dependencies& depends_on,
                                                  const std::vector<bool>& unscheduled) {
    constexpr std::size_t kUnvisited = static_cast<std::size_t>(-1);
    const std::size_t n = depends_on.size();
    std::vector<std::size_t> number(n, kUnvisited);
    std::vector<std::size_t> lowest(n, 0);
    std::vector<bool> on_stack(n, false);
    std::vector<std::size_t> stack;
    std::vector<std::pair<std::size_t, std::size_t>> path;  // node, its next dependency
    std::vector<std::vector<std::size_t>> groups;
    std::size_t counter = 0;
    const auto visit = [&](std::size_t node) {
        number[node] = lowest[node] = counter++;
        stack.push_back(node);
        on_stack[node] = true;
        path.emplace_back(node, 0);
    };
    for (std::size_t root = 0; root < n; ++root) {
        if (!unscheduled[root] || number[root] != kUnvisited) continue;
        visit(root);
        while (!path.empty()) {
            const std::size_t node = path.back().first;
            const std::size_t next = path.back().second++;
            if (next < depends_on[node].size()) {
                const std::size_t dep = depends_on[node][next];
                if (!unscheduled[dep]) continue;
                if (number[dep] == kUnvisited) {
                    visit(dep);
                } else if (on_stack[dep]) {
                    lowest[node] = std::min(lowest[node], number[dep]);
                }
                continue;
            }
            path.pop_back();
            if (!path.empty()) {
                const std::size_t parent = path.back().first;
                lowest[parent] = std::min(lowest[parent], lowest[node]);
            }
            if (lowest[node] != number[node]) continue;
            std::vector<std::size_t> group;
            std::size_t member = 0;
            do {
                member = stack.back();
                stack.pop_back();
                on_stack[member] = false;
                group.push_back(member);
            } while (member != node);
            const bool waits_on_itself = std::find(depends_on[node].begin(), depends_on[node].end(),
                                                   node) != depends_on[node].end();
            if (group.size() > 1 || waits_on_itself) groups.push_back(std::move(group));
        }
    }
    return groups;
}

// The shortest way round a group, in the flow of data (from a node to those that take its
// outputs), from its node earliest in the file back to it.
std::vector<std::size_t> CycleThrough(const std::vector<std::size_t>& group,
                                      const std::vector<std::vector<std::size_t>>& dependants,
                                      std::vector<std::size_t>& came_from) {
    const std::size_t start = *std::min_element(group.begin(), group.end());
    constexpr std::size_t kOutside = static_cast<std::size_t>(-1);
    constexpr std::size_t kUnreached = static_cast<std::size_t>(-2);
    for (std::size_t member : group) came_from[member] = kUnreached;
    std::queue<std::size_t> reached;
    reached.push(start);
    std::size_t last = start;
    while (!reached.empty()) {
        const std::size_t node = reached.front();
        reached.pop();
        const auto back = std::find(dependants[node].begin(), dependants[node].end(), start);
        if (back != dependants[node].end()) {
            last = node;
            break;
        }
        for (std::size_t next : dependants[node]) {
            if (came_from[next] != kUnreached || next == start) continue;
            came_from[next] = node;
            reached.push(next);
        }
    }
    std::vector<std::size_t> cycle{start};
    for (std::size_t node = last; node != start; node = came_from[node]) cycle.push_back(node);
    std::reverse(cycle.begin() + 1, cycle.end());
    cycle.push_back(start);
    for (std::size_t member : group) came_from[member] = kOutside;
    return cycle;
}

}  // namespace

Schedule MakeSchedule(const Dependencies& depends_on) {
    const std::size_t n = depends_on.size();
    std::vector<std::size_t> waiting(n, 0);
    std::vector<std::vector<std::size_t>> dependants(n);
    for (std::size_t node = 0; node < n; ++node) {
        for (std::size_t dep : depends_on[node]) {
            ++waiting[node];
            dependants[dep].push_back(node);
        }
    }
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    for (std::size_t node = 0; node < n; ++node) {
        if (waiting[node] == 0) ready.push(node);
    }
    Schedule schedule;
    while (!ready.empty()) {
        const std::size_t node = ready.top();
        ready.pop();
        schedule.order.push_back(node);
        for (std::size_t next : dependants[node]) {
            if (--waiting[next] == 0) ready.push(next);
        }
    }
    std::vector<bool> unscheduled(n, true);
    for (std::size_t node : schedule.order) unscheduled[node] = false;
    // One cycle for every group of nodes that wait on each other, all of them at once.
    std::vector<std::size_t> came_from(n, static_cast<std::size_t>(-1));
    for (const std::vector<std::size_t>& group : CycleGroups(depends_on, unscheduled)) {
        schedule.cycles.push_back(CycleThrough(group, dependants, came_from));
    }
    std::sort(schedule.cycles.begin(), schedule.cycles.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return schedule;
}

}  // namespace Zavrel::Runner
