#include "page/GraphLayout.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <queue>
#include <utility>

namespace Zavrel::Runner::Page {
namespace {

constexpr int kOrderingSweeps = 12;
constexpr int kTransposePasses = 24;
constexpr int kPlacementSweeps = 10;
// Columns a wire may pass at heights of their own; past that it takes a lane above the boxes,
// so that what a wire costs does not grow with the columns it crosses.
constexpr std::size_t kLongestPassing = 2;

// Which neighbouring column a sweep over the columns takes a column's vertices after.
enum class Sweep { FromLeft, FromRight };

// A piece of a wire between two neighbouring columns: from a vertex of column c (a box, or a
// wire passing through) to one of column c + 1.
struct Segment {
    std::size_t upper;    // vertex in the left column
    std::size_t lower;    // vertex in the right column
    double upper_offset;  // of the port from the vertex's top
    double lower_offset;
    // Added to the vertex's position in its column to give a sort key: a port a quarter down the
    // box at position 2 has the key 2.25. Ports of one box thus stay between that box and the
    // next.
    double upper_fraction;  // the same as a fraction of the vertex's height, for ordering
    double lower_fraction;
};

// Pairs i < j with values[i] > values[j], by merge sort; `values` ends sorted.
std::size_t CountInversions(std::vector<double>& values) {
    std::size_t inversions = 0;
    std::vector<double> merged(values.size());
    // Bottom-up merging: runs of `width` values are already sorted, and each round joins them in
    // pairs. For {3, 1, 2} the first round finds 3 > 1 and gives {1, 3, 2}, the second finds 3 >
    // 2, so the count is 2.
    for (std::size_t width = 1; width < values.size(); width *= 2) {
        for (std::size_t begin = 0; begin < values.size(); begin += 2 * width) {
            const std::size_t middle = std::min(begin + width, values.size());
            const std::size_t end = std::min(begin + 2 * width, values.size());
            std::size_t a = begin, b = middle, out = begin;
            while (a < middle && b < end) {
                // The comparison is strict, so equal values are taken from the left run and not
                // counted; two wires that meet at one port do not cross there.
                if (values[b] < values[a]) {
                    // The left run is sorted, so when values[b] is smaller than values[a] it is
                    // smaller than everything from a up to middle, and all those pairs are counted
                    // at once.
                    inversions += middle - a;
                    merged[out++] = values[b++];
                } else {
                    merged[out++] = values[a++];
                }
            }
            while (a < middle) merged[out++] = values[a++];
            while (b < end) merged[out++] = values[b++];
        }
        values.swap(merged);
    }
    return inversions;
}

// Crossings among pieces given as (left key, right key) pairs.
std::size_t CountCrossingPairs(std::vector<std::pair<double, double>> pieces) {
    // Pairs with equal left keys are ordered by their right keys, so wires fanning out from one
    // port add no inversions. (0.5, 2), (0.5, 1), (1.5, 0) sorts to right keys 1, 2, 0, which
    // makes 2 crossings.
    std::sort(pieces.begin(), pieces.end());
    std::vector<double> right;
    right.reserve(pieces.size());
    for (const auto& piece : pieces) right.push_back(piece.second);
    return CountInversions(right);
}

// Positions nearest to `wanted` (weighted least squares) that keep the order of a column and
// at least `gaps[i]` between the bottom of vertex i and the top of vertex i + 1: with the
// gaps taken out this is an isotonic regression, solved by pooling adjacent violators.
std::vector<double> Pack(const std::vector<double>& wanted, const std::vector<double>& weights,
                         const std::vector<double>& heights, const std::vector<double>& gaps) {
    const std::size_t n = wanted.size();
    std::vector<double> offset(n, 0);
    // Where the top of vertex i would be with the column packed tight from 0. Subtracting it turns
    // the gap rule into a plain one: the remaining values must not decrease.
    for (std::size_t i = 1; i < n; ++i) offset[i] = offset[i - 1] + heights[i - 1] + gaps[i - 1];
    struct Block {
        double sum;  // of weight * target
        double weight;
        std::size_t count;
    };
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < n; ++i) {
        // Weights must be above zero, since block means divide by them; PlaceColumn passes at
        // least 1.
        blocks.push_back({weights[i] * (wanted[i] - offset[i]), weights[i], 1});
        while (blocks.size() > 1) {
            const Block& last = blocks.back();
            const Block& before = blocks[blocks.size() - 2];
            // Blocks before the last are already in rising order, so merging goes back only until
            // the means no longer fall.
            if (before.sum / before.weight <= last.sum / last.weight) break;
            // Built as a separate value because `last` and `before` refer into the vector that the
            // next two statements change. Example: two vertices of height 10 with gap 5 and equal
            // weights both want 0; less the offsets 0 and 15 the targets are 0 and -15, the pooled
            // mean is -7.5, and they land at -7.5 and 7.5, exactly 5 apart.
            const Block pooled{before.sum + last.sum, before.weight + last.weight,
                               before.count + last.count};
            blocks.pop_back();
            blocks.back() = pooled;
        }
    }
    std::vector<double> placed;
    placed.reserve(n);
    for (const Block& block : blocks) {
        for (std::size_t k = 0; k < block.count; ++k) {
            // The size before the push is the index of the vertex being placed, so it picks the
            // matching offset.
            placed.push_back(block.sum / block.weight + offset[placed.size()]);
        }
    }
    return placed;
}

class Layering {
public:
    Layering(const std::vector<BoxSize>& boxes, const std::vector<Edge>& edges,
             const Spacing& spacing)
        : m_boxes(boxes), m_edges(edges), m_spacing(spacing), m_real(boxes.size()) {}

    Layout Run() {
        FindBackwardEdges();
        AssignColumns();
        BuildVertices();
        Order();
        Place();
        return Result();
    }

private:
    // Depth-first from every box in turn: an edge to a box still on the path closes a cycle.
    void FindBackwardEdges() {
        // The search keeps its own stack of (box, next outgoing edge) instead of recursing, so a
        // long chain of boxes does not use up the call stack. With edges 0-1, 1-2 and 2-0 the path
        // grows to 0, 1, 2, and the last edge is marked because box 0 is still on it.
        m_backwards.assign(m_edges.size(), false);
        std::vector<std::vector<std::size_t>> out(m_real);
        for (std::size_t e = 0; e < m_edges.size(); ++e) out[m_edges[e].from].push_back(e);
        enum Mark { kNew, kOnPath, kDone };
        std::vector<Mark> mark(m_real, kNew);
        for (std::size_t root = 0; root < m_real; ++root) {
            if (mark[root] != kNew) continue;
            std::vector<std::pair<std::size_t, std::size_t>> path{{root, 0}};
            mark[root] = kOnPath;
            while (!path.empty()) {
                auto& [box, next] = path.back();
                if (next == out[box].size()) {
                    mark[box] = kDone;
                    path.pop_back();
                    continue;
                }
                // The edge counter moves on before anything is pushed: push_back may reallocate
                // the path and leave `box` and `next` dangling.
                const std::size_t e = out[box][next++];
                const std::size_t to = m_edges[e].to;
                // An edge from a box to itself also ends here, as the box is on the path while its
                // own edges are read. An edge to a finished box stays forward, since no cycle can
                // close through it.
                if (mark[to] == kOnPath) {
                    m_backwards[e] = true;
                } else if (mark[to] == kNew) {
                    mark[to] = kOnPath;
                    path.push_back({to, 0});
                }
            }
        }
    }

    // Without the backward edges the graph has no cycles, so every box reaches `order` and gets a
    // column. Two edges between the same boxes are listed twice in both tables, which keeps the
    // counts in `waiting` right.
    void AssignColumns() {
        std::vector<std::vector<std::size_t>> successors(m_real), predecessors(m_real);
        for (std::size_t e = 0; e < m_edges.size(); ++e) {
            if (m_backwards[e]) continue;
            successors[m_edges[e].from].push_back(m_edges[e].to);
            predecessors[m_edges[e].to].push_back(m_edges[e].from);
        }
        // In order of dependency: one column after the latest box each takes a wire from.
        std::vector<std::size_t> waiting(m_real), order;
        for (std::size_t b = 0; b < m_real; ++b) {
            waiting[b] = predecessors[b].size();
            if (waiting[b] == 0) order.push_back(b);
        }
        m_column.assign(m_real, 0);
        for (std::size_t i = 0; i < order.size(); ++i) {
            for (std::size_t s : successors[order[i]]) {
                // Taking the maximum over the incoming wires gives the longest path: with 0-1, 1-2
                // and 0-2, box 2 lands in column 2, not 1.
                m_column[s] = std::max(m_column[s], m_column[order[i]] + 1);
                if (--waiting[s] == 0) order.push_back(s);
            }
        }
        // Then as late as the boxes it feeds allow, so a source stands next to its first user.
        for (auto b = order.rbegin(); b != order.rend(); ++b) {
            if (successors[*b].empty()) continue;
            std::size_t first_user = std::numeric_limits<std::size_t>::max();
            for (std::size_t s : successors[*b]) first_user = std::min(first_user, m_column[s]);
            // Cannot wrap below zero, as a successor is always at least one column to the right of
            // its source.
            m_column[*b] = first_user - 1;
        }
        std::size_t columns = 0;
        for (std::size_t b = 0; b < m_real; ++b) columns = std::max(columns, m_column[b] + 1);
        // At least one column even without boxes, because the right-to-left loops start from
        // m_columns - 1, which is unsigned.
        m_columns = std::max<std::size_t>(columns, 1);
        m_wired.assign(m_real, false);
        // Backward edges count too, so a box linked only to itself keeps its place in a column and
        // is not put in the rows below.
        for (const Edge& edge : m_edges) m_wired[edge.from] = m_wired[edge.to] = true;
    }

    double Height(std::size_t v) const { return v < m_real ? m_boxes[v].height : 0; }

    // Boxes, and a vertex for each column a wire passes through; the wires as segments.
    void BuildVertices() {
        m_vertex_column = m_column;
        m_chains.assign(m_edges.size(), {});
        m_lane_of.assign(m_edges.size(), kNoLane);
        for (std::size_t e = 0; e < m_edges.size(); ++e) {
            if (m_backwards[e]) continue;
            const Edge& edge = m_edges[e];
            if (m_column[edge.to] - m_column[edge.from] > kLongestPassing + 1) {
                m_lane_of[e] = LaneGroup(e);
                continue;
            }
            std::size_t upper = edge.from;
            double upper_offset = m_boxes[edge.from].outputs[edge.from_port];
            for (std::size_t c = m_column[edge.from] + 1; c < m_column[edge.to]; ++c) {
                const std::size_t passing = m_vertex_column.size();
                m_vertex_column.push_back(c);
                m_chains[e].push_back(passing);
                AddSegment(upper, upper_offset, passing, 0);
                upper = passing;
                upper_offset = 0;
            }
            AddSegment(upper, upper_offset, edge.to, m_boxes[edge.to].inputs[edge.to_port]);
        }
        m_by_column.assign(m_columns, {});
        for (std::size_t v = 0; v < m_vertex_column.size(); ++v) {
            if (v >= m_real || m_wired[v]) m_by_column[m_vertex_column[v]].push_back(v);
        }
        AssignLanes();
        m_into.assign(m_vertex_column.size(), {});
        m_out_of.assign(m_vertex_column.size(), {});
        for (std::size_t s = 0; s < m_segments.size(); ++s) {
            m_out_of[m_segments[s].upper].push_back(s);
            m_into[m_segments[s].lower].push_back(s);
        }
    }

    // The long wires of one output share a lane, from the column after it to the last they
    // cross.
    std::size_t LaneGroup(std::size_t e) {
        const Edge& edge = m_edges[e];
        const auto [found, added] =
            m_group_of.try_emplace({edge.from, edge.from_port}, m_groups.size());
        if (added) m_groups.push_back({m_column[edge.from] + 1, m_column[edge.to] - 1, 0});
        LaneRun& group = m_groups[found->second];
        group.last = std::max(group.last, m_column[edge.to] - 1);
        return found->second;
    }

    // Runs that share no column share a lane: each takes the lane that came free first.
    void AssignLanes() {
        std::vector<std::size_t> by_start(m_groups.size());
        std::iota(by_start.begin(), by_start.end(), 0);
        std::stable_sort(by_start.begin(), by_start.end(), [this](std::size_t a, std::size_t b) {
            return m_groups[a].first < m_groups[b].first;
        });
        using Free = std::pair<std::size_t, std::size_t>;  // last column taken, lane
        std::priority_queue<Free, std::vector<Free>, std::greater<>> taken;
        m_lanes = 0;
        for (std::size_t g : by_start) {
            LaneRun& run = m_groups[g];
            if (!taken.empty() && taken.top().first < run.first) {
                run.lane = taken.top().second;
                taken.pop();
            } else {
                run.lane = m_lanes++;
            }
            taken.push({run.last, run.lane});
        }
    }

    void AddSegment(std::size_t upper, double upper_offset, std::size_t lower,
                    double lower_offset) {
        const auto fraction = [this](std::size_t v, double offset) {
            // A vertex without height has its wire in the middle of its slot, which also avoids
            // dividing by zero.
            return v < m_real && m_boxes[v].height > 0 ? offset / m_boxes[v].height : 0.5;
        };
        m_segments.push_back({upper, lower, upper_offset, lower_offset,
                              fraction(upper, upper_offset), fraction(lower, lower_offset)});
    }

    std::size_t Crossings(const std::vector<std::size_t>& position) const {
        std::vector<std::vector<std::pair<double, double>>> pieces(m_columns);
        for (const Segment& s : m_segments) {
            // Grouped by the column on the left, since two segments can cross only within the same
            // gap.
            pieces[m_vertex_column[s.upper]].push_back(
                {position[s.upper] + s.upper_fraction, position[s.lower] + s.lower_fraction});
        }
        std::size_t crossings = 0;
        for (auto& column : pieces) crossings += CountCrossingPairs(std::move(column));
        return crossings;
    }

    void Reorder(std::size_t column, std::vector<std::size_t>& position, Sweep sweep) {
        const bool from_left = sweep == Sweep::FromLeft;
        std::vector<std::size_t>& vertices = m_by_column[column];
        const std::size_t neighbours = m_by_column[from_left ? column - 1 : column + 1].size();
        const double scale =
            vertices.empty() ? 1.0 : static_cast<double>(neighbours) / vertices.size();
        std::vector<std::pair<double, std::size_t>> keyed;
        for (std::size_t v : vertices) {
            double sum = 0;
            std::size_t count = 0;
            for (std::size_t s : from_left ? m_into[v] : m_out_of[v]) {
                const Segment& segment = m_segments[s];
                sum += from_left ? position[segment.upper] + segment.upper_fraction
                                 : position[segment.lower] + segment.lower_fraction;
                ++count;
            }
            // A vertex wired only the other way keeps its place, on the neighbours' scale.
            keyed.push_back({count ? sum / count : (position[v] + 0.5) * scale, v});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            vertices[i] = keyed[i].second;
            position[keyed[i].second] = i;
        }
    }

    void Order() {
        m_position.assign(m_vertex_column.size(), 0);
        for (const auto& vertices : m_by_column) {
            for (std::size_t i = 0; i < vertices.size(); ++i) m_position[vertices[i]] = i;
        }
        std::vector<std::vector<std::size_t>> best = m_by_column;
        std::size_t fewest = Crossings(m_position);
        for (int sweep = 0; sweep < kOrderingSweeps && fewest > 0; ++sweep) {
            for (std::size_t c = 1; c < m_columns; ++c) Reorder(c, m_position, Sweep::FromLeft);
            for (std::size_t c = m_columns - 1; c-- > 0;) Reorder(c, m_position, Sweep::FromRight);
            const std::size_t crossings = Crossings(m_position);
            if (crossings < fewest) {
                fewest = crossings;
                best = m_by_column;
            }
        }
        m_by_column = std::move(best);
        for (const auto& vertices : m_by_column) {
            for (std::size_t i = 0; i < vertices.size(); ++i) m_position[vertices[i]] = i;
        }
        Transpose();
    }

    // Crossings among the wires of u and of v while u stands just above v in their column:
    // pairs whose other ends lie the other way round, by sorting, as a box may have many.
    std::size_t PairCrossings(std::size_t u, std::size_t v) const {
        const auto count = [this](const std::vector<std::size_t>& upper,
                                  const std::vector<std::size_t>& lower, bool left_ends) {
            const auto end = [&](std::size_t s) {
                const Segment& segment = m_segments[s];
                return left_ends ? m_position[segment.upper] + segment.upper_fraction
                                 : m_position[segment.lower] + segment.lower_fraction;
            };
            std::vector<double> below;
            below.reserve(lower.size());
            for (std::size_t b : lower) below.push_back(end(b));
            std::sort(below.begin(), below.end());
            std::size_t crossings = 0;
            for (std::size_t a : upper) {
                crossings += static_cast<std::size_t>(
                    std::lower_bound(below.begin(), below.end(), end(a)) - below.begin());
            }
            return crossings;
        };
        return count(m_into[u], m_into[v], true) + count(m_out_of[u], m_out_of[v], false);
    }

    // What the sweeps leave, neighbours that cross less the other way round are swapped; each
    // swap changes only the crossings between the two, so every one is a gain.
    void Transpose() {
        for (int pass = 0; pass < kTransposePasses; ++pass) {
            bool swapped = false;
            for (std::vector<std::size_t>& vertices : m_by_column) {
                for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
                    const std::size_t u = vertices[i], v = vertices[i + 1];
                    // Equal counts do not swap. As the total falls with each swap, two neighbours
                    // cannot trade places back and forth for ever. If u is fed from position 1 and
                    // v from position 0, u above v costs 1 and v above u costs 0, so they change
                    // places.
                    if (PairCrossings(v, u) >= PairCrossings(u, v)) continue;
                    std::swap(vertices[i], vertices[i + 1]);
                    m_position[u] = i + 1;
                    m_position[v] = i;
                    swapped = true;
                }
            }
            if (!swapped) break;
        }
    }

    void PlaceColumn(std::size_t column, Sweep sweep) {
        const bool from_left = sweep == Sweep::FromLeft;
        const std::vector<std::size_t>& vertices = m_by_column[column];
        std::vector<double> wanted, weights, heights, gaps;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const std::size_t v = vertices[i];
            double sum = 0;
            std::size_t count = 0;
            for (std::size_t s : from_left ? m_into[v] : m_out_of[v]) {
                const Segment& segment = m_segments[s];
                sum += from_left ? m_y[segment.upper] + segment.upper_offset - segment.lower_offset
                                 : m_y[segment.lower] + segment.lower_offset - segment.upper_offset;
                ++count;
            }
            wanted.push_back(count ? sum / count : m_y[v]);
            // Wires passing through weigh more: long straight runs read best.
            weights.push_back(v < m_real ? 1.0 + count : 4.0);
            heights.push_back(Height(v));
            if (i + 1 < vertices.size()) {
                const bool boxes = v < m_real && vertices[i + 1] < m_real;
                gaps.push_back(boxes ? m_spacing.box_gap : m_spacing.wire_gap);
            }
        }
        const std::vector<double> placed = Pack(wanted, weights, heights, gaps);
        for (std::size_t i = 0; i < vertices.size(); ++i) m_y[vertices[i]] = placed[i];
    }

    void Place() {
        m_y.assign(m_vertex_column.size(), 0);
        for (std::size_t c = 0; c < m_columns; ++c) {
            double y = 0;
            for (std::size_t v : m_by_column[c]) {
                m_y[v] = y;
                y += Height(v) + (v < m_real ? m_spacing.box_gap : m_spacing.wire_gap);
            }
        }
        for (int sweep = 0; sweep < kPlacementSweeps; ++sweep) {
            for (std::size_t c = 1; c < m_columns; ++c) PlaceColumn(c, Sweep::FromLeft);
            for (std::size_t c = m_columns - 1; c-- > 0;) PlaceColumn(c, Sweep::FromRight);
        }
        double top = std::numeric_limits<double>::max();
        for (const auto& vertices : m_by_column) {
            for (std::size_t v : vertices) top = std::min(top, m_y[v]);
        }
        if (top == std::numeric_limits<double>::max()) top = 0;
        for (double& y : m_y) y += m_spacing.margin + LaneBand() - top;
    }

    // The height the lanes take above the boxes.
    double LaneBand() const {
        return m_lanes == 0 ? 0 : m_lanes * m_spacing.wire_gap + m_spacing.box_gap;
    }

    double LaneY(std::size_t lane) const { return m_spacing.margin + lane * m_spacing.wire_gap; }

    Layout Result() const {
        const bool loops =
            std::find(m_backwards.begin(), m_backwards.end(), true) != m_backwards.end();
        std::vector<double> column_width(m_columns, 0), column_x(m_columns, m_spacing.margin);
        for (std::size_t b = 0; b < m_real; ++b) {
            if (!m_wired[b]) continue;
            column_width[m_column[b]] = std::max(column_width[m_column[b]], m_boxes[b].width);
        }
        // Room on the left for the loops that wires closing a cycle make.
        column_x[0] += loops ? m_spacing.column_gap / 2 : 0;
        for (std::size_t c = 1; c < m_columns; ++c) {
            column_x[c] = column_x[c - 1] + column_width[c - 1] + m_spacing.column_gap;
        }
        Layout layout;
        layout.columns = m_column;
        layout.boxes.resize(m_real);
        for (std::size_t b = 0; b < m_real; ++b) {
            if (!m_wired[b]) continue;
            const std::size_t c = m_column[b];
            layout.boxes[b] = {column_x[c] + (column_width[c] - m_boxes[b].width) / 2, m_y[b]};
            layout.width = std::max(layout.width, column_x[c] + column_width[c]);
            layout.height = std::max(layout.height, m_y[b] + m_boxes[b].height);
        }
        for (std::size_t v = m_real; v < m_y.size(); ++v) {
            layout.height = std::max(layout.height, m_y[v]);
        }
        // A wire closing a cycle leaves its box to the right, runs below every wired box in a
        // lane of its own and comes back into its port from the left: a loop that stays clear
        // of the boxes.
        std::vector<double> loop_y(m_edges.size(), 0);
        double low = layout.height + m_spacing.box_gap - m_spacing.wire_gap;
        for (std::size_t e = 0; e < m_edges.size(); ++e) {
            if (!m_backwards[e]) continue;
            loop_y[e] = low += m_spacing.wire_gap;
            layout.height = low;
        }
        FlowUnwired(layout);
        for (std::size_t e = 0; e < m_edges.size(); ++e) {
            const Edge& edge = m_edges[e];
            PlacedWire wire;
            wire.backwards = m_backwards[e];
            const Point& from = layout.boxes[edge.from];
            const Point& to = layout.boxes[edge.to];
            wire.points.push_back({from.x + m_boxes[edge.from].width,
                                   from.y + m_boxes[edge.from].outputs[edge.from_port]});
            if (wire.backwards) {
                const std::size_t out = m_column[edge.from], in = m_column[edge.to];
                wire.points.push_back(
                    {column_x[out] + column_width[out] + m_spacing.column_gap / 2, loop_y[e]});
                wire.points.push_back({column_x[in] - m_spacing.column_gap / 2, loop_y[e]});
            }
            for (std::size_t passing : m_chains[e]) {
                const std::size_t c = m_vertex_column[passing];
                wire.points.push_back({column_x[c], m_y[passing]});
                wire.points.push_back({column_x[c] + column_width[c], m_y[passing]});
            }
            if (m_lane_of[e] != kNoLane) {
                const std::size_t first = m_column[edge.from] + 1, last = m_column[edge.to] - 1;
                const double y = LaneY(m_groups[m_lane_of[e]].lane);
                wire.points.push_back({column_x[first], y});
                wire.points.push_back({column_x[last] + column_width[last], y});
            }
            wire.points.push_back({to.x, to.y + m_boxes[edge.to].inputs[edge.to_port]});
            layout.wires.push_back(std::move(wire));
        }
        layout.width += m_spacing.margin + (loops ? m_spacing.column_gap / 2 : 0);
        layout.height += m_spacing.margin;
        return layout;
    }

    // Boxes without wires, in rows below the rest, as wide as the rest or a page.
    void FlowUnwired(Layout& layout) const {
        const double right = std::max(layout.width, m_spacing.flow_width);
        double x = m_spacing.margin;
        // With nothing above, the rows start at the margin instead of below a gap.
        double y = layout.height > 0 ? layout.height + 2 * m_spacing.box_gap : m_spacing.margin;
        double row_height = 0;
        for (std::size_t b = 0; b < m_real; ++b) {
            if (m_wired[b]) continue;
            // The first box of a row is placed even if it is too wide, so no row stays empty. At a
            // limit of 1100, boxes 400 wide go to 16 and 434; the next would end at 1252 and
            // starts a new row.
            if (x > m_spacing.margin && x + m_boxes[b].width > right) {
                x = m_spacing.margin;
                y += row_height + m_spacing.box_gap;
                row_height = 0;
            }
            layout.boxes[b] = {x, y};
            x += m_boxes[b].width + m_spacing.box_gap;
            row_height = std::max(row_height, m_boxes[b].height);
            // x is already past the gap, so the gap is taken off again to get the right edge of
            // this box.
            layout.width = std::max(layout.width, x - m_spacing.box_gap);
            layout.height = std::max(layout.height, y + m_boxes[b].height);
        }
    }

    const std::vector<BoxSize>& m_boxes;
    const std::vector<Edge>& m_edges;
    const Spacing& m_spacing;
    const std::size_t m_real;  // vertices below this are boxes; the others wires passing through
    std::vector<bool> m_backwards;
    std::vector<bool> m_wired;          // boxes with a wire; the others are laid out apart
    std::vector<std::size_t> m_column;  // of each box
    std::size_t m_columns = 1;
    std::vector<std::size_t> m_vertex_column;
    std::vector<std::vector<std::size_t>> m_chains;  // per edge, the vertices it passes through
    std::vector<Segment> m_segments;
    std::vector<std::vector<std::size_t>> m_by_column;       // vertices of each column in order
    std::vector<std::vector<std::size_t>> m_into, m_out_of;  // segments of each vertex
    std::vector<std::size_t> m_position;
    // Wires that cross more columns than kLongestPassing run in lanes: one run per output.
    struct LaneRun {
        std::size_t first;  // column
        std::size_t last;
        std::size_t lane;
    };
    static constexpr std::size_t kNoLane = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> m_lane_of;  // per edge, its run, or kNoLane
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> m_group_of;  // by output
    std::vector<LaneRun> m_groups;
    std::size_t m_lanes = 0;
    std::vector<double> m_y;
};

}  // namespace

// Edge ends and port numbers are used directly as indices, so they must fit `boxes` and its port
// lists. The returned layout holds no references to the arguments.
Layout LayOut(const std::vector<BoxSize>& boxes, const std::vector<Edge>& edges,
              const Spacing& spacing) {
    return Layering(boxes, edges, spacing).Run();
}

std::size_t CountCrossings(const Layout& layout, const std::vector<BoxSize>& /*boxes*/,
                           const std::vector<Edge>& edges) {
    // Each piece of a wire between two columns, by the gap it crosses: (y at its left end,
    // y at its right end). Two pieces in one gap cross when their order flips.
    std::vector<std::vector<std::pair<double, double>>> gaps;
    const auto add = [&gaps](std::size_t gap, double left, double right) {
        if (gaps.size() <= gap) gaps.resize(gap + 1);
        gaps[gap].push_back({left, right});
    };
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const PlacedWire& wire = layout.wires[e];
        if (wire.backwards) continue;
        const std::vector<Point>& p = wire.points;
        const std::size_t first = layout.columns[edges[e].from];
        const std::size_t span = layout.columns[edges[e].to] - first;
        const std::size_t runs = (p.size() - 2) / 2;
        // One run per column passed, or one lane across them all.
        const std::size_t run_columns = runs + 1 == span ? 1 : span - 1;
        std::size_t gap = first;
        for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
            add(gap++, p[i].y, p[i + 1].y);
            if (i + 2 >= p.size()) break;
            for (std::size_t c = 1; c < run_columns; ++c) add(gap++, p[i + 1].y, p[i + 2].y);
        }
    }
    std::size_t crossings = 0;
    for (auto& pieces : gaps) crossings += CountCrossingPairs(std::move(pieces));
    return crossings;
}

}  // namespace Zavrel::Runner::Page
