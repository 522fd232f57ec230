#include "graph/Schedule.hpp"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace Zavrel::Runner {
namespace {

enum : char { kUnseen, kOnPath, kDone };

// A cycle through nodes that were left unscheduled, found by walking dependencies from `start`.
// The walk keeps its own path, since a chain of dependencies can be as long as the graph. The
// states stay from walk to walk and a node is walked through once: one done without a cycle
// reaches none, and one on the path to a cycle leads to the cycle just found. So finding the
// cycles costs in proportion to the graph; a cycle reached only through such a node is named
// once the others are mended.
std::vector<std::size_t> FindCycle(std::size_t start, const Dependencies& depends_on,
                                   const std::vector<bool>& unscheduled, std::vector<char>& state) {
    std::vector<std::size_t> cycle;
    if (state[start] != kUnseen) return cycle;
    std::vector<std::pair<std::size_t, std::size_t>> path;  // node, its next dependency
    state[start] = kOnPath;
    path.emplace_back(start, 0);
    while (!path.empty()) {
        const std::size_t node = path.back().first;
        const std::size_t next = path.back().second++;
        if (next == depends_on[node].size()) {
            state[node] = kDone;
            path.pop_back();
            continue;
        }
        const std::size_t dep = depends_on[node][next];
        if (!unscheduled[dep]) continue;
        if (state[dep] == kOnPath) {
            const auto from = std::find_if(path.begin(), path.end(),
                                           [dep](const auto& step) { return step.first == dep; });
            for (auto step = from; step != path.end(); ++step) cycle.push_back(step->first);
            cycle.push_back(dep);
            break;
        }
        if (state[dep] == kUnseen) {
            state[dep] = kOnPath;
            path.emplace_back(dep, 0);
        }
    }
    for (const auto& step : path) state[step.first] = kDone;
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
    std::vector<bool> reported(n, false);
    std::vector<char> state(n, kUnseen);
    for (std::size_t node = 0; node < n; ++node) {
        if (!unscheduled[node] || reported[node]) continue;
        std::vector<std::size_t> cycle = FindCycle(node, depends_on, unscheduled, state);
        if (cycle.empty()) continue;  // only behind a cycle
        bool known = false;
        for (std::size_t member : cycle) known = known || reported[member];
        for (std::size_t member : cycle) reported[member] = true;
        if (!known) schedule.cycles.push_back(std::move(cycle));
    }
    return schedule;
}

}  // namespace Zavrel::Runner
