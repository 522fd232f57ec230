/*
 * Turns the dependencies of each node into an order in which a node follows what it depends on,
 * and gathers the cycles that keep nodes out of that order. MakeSchedule counts what each node
 * still waits for and releases it when the count reaches zero. What is left over lies on a cycle
 * or behind one, and FindCycle walks it depth first. Indices in the input must be below its size;
 * none is checked.
 */
#include "Schedule.hpp"

#include <algorithm>
#include <functional>
#include <queue>

namespace Zavrel::Runner {
namespace {

// A cycle through nodes that were left unscheduled, found by walking dependencies from `start`.
std::vector<std::size_t> FindCycle(std::size_t start, const Dependencies& depends_on,
                                   const std::vector<bool>& unscheduled) {
    std::vector<std::size_t> path;
    std::vector<int> state(depends_on.size(), 0);  // 0 unseen, 1 on path, 2 done
    std::vector<std::size_t> cycle;
    std::function<bool(std::size_t)> walk = [&](std::size_t node) {
        state[node] = 1;
        path.push_back(node);
        for (std::size_t dep : depends_on[node]) {
            if (!unscheduled[dep]) continue;
            // A dependency still on the path closes a cycle: with path 0, 1, 2, 3 and dep 1 the
            // cycle is 1, 2, 3, 1, reversed below to 1, 3, 2, 1. Node 0 only leads into it and is
            // left out.
            if (state[dep] == 1) {
                const auto from = std::find(path.begin(), path.end(), dep);
                cycle.assign(from, path.end());
                cycle.push_back(dep);
                return true;
            }
            if (state[dep] == 0 && walk(dep)) return true;
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    walk(start);
    // Walking dependencies gives the reverse of the data flow; show it in flow order.
    std::reverse(cycle.begin(), cycle.end());
    return cycle;
}

}  // namespace

Schedule MakeSchedule(const Dependencies& depends_on) {
    const std::size_t n = depends_on.size();
    std::vector<std::size_t> waiting(n, 0);
    std::vector<std::vector<std::size_t>> dependants(n);
    for (std::size_t node = 0; node < n; ++node) {
        for (std::size_t dep : depends_on[node]) {
            // A dependency listed twice is counted twice and entered twice in `dependants`, so the
            // count still comes down to zero.
            ++waiting[node];
            dependants[dep].push_back(node);
        }
    }
    // The smallest ready index comes out first, which makes the order repeatable for equal input.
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
    std::vector<bool> reported(n, false);
    for (std::size_t node = 0; node < n; ++node) {
        if (!unscheduled[node] || reported[node]) continue;
        std::vector<std::size_t> cycle = FindCycle(node, depends_on, unscheduled);
        if (cycle.empty()) continue;  // only behind a cycle
        bool known = false;
        // A walk from a node behind a cycle finds that cycle again, so a cycle sharing a member
        // with an earlier one is dropped.
        for (std::size_t member : cycle) known = known || reported[member];
        for (std::size_t member : cycle) reported[member] = true;
        if (!known) schedule.cycles.push_back(std::move(cycle));
    }
    return schedule;
}

}  // namespace Zavrel::Runner
