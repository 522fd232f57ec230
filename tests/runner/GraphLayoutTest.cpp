// The layered layout of the graph picture: columns by dependency, few crossings, boxes apart,
// wires from port to port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "page/GraphLayout.hpp"

namespace Zavrel::Runner::Page {
namespace {

// Boxes of one size with `ports` inputs and outputs each, 20 apart from the top.
std::vector<BoxSize> Boxes(std::size_t count, std::size_t ports = 2) {
    BoxSize box;
    box.width = 100;
    box.height = 40 + 20.0 * ports;
    for (std::size_t p = 0; p < ports; ++p) {
        box.inputs.push_back(50 + 20.0 * p);
        box.outputs.push_back(50 + 20.0 * p);
    }
    return std::vector<BoxSize>(count, box);
}

// What must hold of every layout: boxes apart, wires ending on their ports and, unless they
// close a cycle, running left to right through the columns between.
void ExpectSound(const Layout& layout, const std::vector<BoxSize>& boxes,
                 const std::vector<Edge>& edges) {
    const Spacing spacing;
    ASSERT_EQ(layout.boxes.size(), boxes.size());
    ASSERT_EQ(layout.wires.size(), edges.size());
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        const Point& p = layout.boxes[a];
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + boxes[a].width, layout.width);
        EXPECT_LE(p.y + boxes[a].height, layout.height);
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const Point& q = layout.boxes[b];
            const bool apart = p.x + boxes[a].width <= q.x || q.x + boxes[b].width <= p.x ||
                               p.y + boxes[a].height + spacing.box_gap <= q.y + 1e-6 ||
                               q.y + boxes[b].height + spacing.box_gap <= p.y + 1e-6;
            EXPECT_TRUE(apart) << "boxes " << a << " and " << b << " overlap";
        }
    }
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const Edge& edge = edges[e];
        const std::vector<Point>& points = layout.wires[e].points;
        ASSERT_GE(points.size(), 2u);
        const Point& from = layout.boxes[edge.from];
        const Point& to = layout.boxes[edge.to];
        EXPECT_DOUBLE_EQ(points.front().x, from.x + boxes[edge.from].width) << "wire " << e;
        EXPECT_DOUBLE_EQ(points.front().y, from.y + boxes[edge.from].outputs[edge.from_port]);
        EXPECT_DOUBLE_EQ(points.back().x, to.x);
        EXPECT_DOUBLE_EQ(points.back().y, to.y + boxes[edge.to].inputs[edge.to_port]);
        // Bends and straight runs take turns; a wire's drawing does not grow with the columns
        // it crosses.
        EXPECT_EQ(points.size() % 2, 0u) << "wire " << e;
        EXPECT_LE(points.size(), 6u) << "wire " << e;
        for (std::size_t i = 1; i + 1 < points.size(); i += 2) {
            EXPECT_DOUBLE_EQ(points[i].y, points[i + 1].y) << "wire " << e << " run " << i;
        }
        if (layout.wires[e].backwards) {
            ASSERT_EQ(points.size(), 4u) << "wire " << e;
            EXPECT_GT(points[1].x, from.x + boxes[edge.from].width) << "wire " << e;
            EXPECT_LT(points[2].x, to.x) << "wire " << e;
            continue;
        }
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_LE(points[i - 1].x, points[i].x) << "wire " << e;
        }
    }
}

// The bottom of the lowest box with a wire.
double WiredBottom(const Layout& layout, const std::vector<BoxSize>& boxes,
                   const std::vector<Edge>& edges) {
    double bottom = 0;
    for (const Edge& edge : edges) {
        for (std::size_t b : {edge.from, edge.to}) {
            bottom = std::max(bottom, layout.boxes[b].y + boxes[b].height);
        }
    }
    return bottom;
}

TEST(GraphLayout, ColumnsFollowDependencies) {
    struct Case {
        const char* name;
        std::size_t boxes;
        std::vector<Edge> edges;
        std::vector<std::size_t> columns;
    };
    const Case cases[] = {
        {"chain", 3, {{0, 0, 1, 0}, {1, 0, 2, 0}}, {0, 1, 2}},
        // A source stands just before its first user, not in the first column.
        {"source_next_to_its_user", 4, {{0, 0, 1, 0}, {1, 0, 2, 0}, {3, 0, 2, 1}}, {0, 1, 2, 1}},
        {"diamond", 4, {{0, 0, 1, 0}, {0, 0, 2, 0}, {1, 0, 3, 0}, {2, 0, 3, 1}}, {0, 1, 1, 2}},
        // A box feeding an early and a late box stands before the early one.
        {"early_and_late_user",
         4,
         {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}, {0, 1, 3, 1}},
         {0, 1, 2, 3}},
        {"cycle", 3, {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 0, 0}}, {0, 1, 2}},
        {"link_to_itself", 2, {{0, 0, 1, 0}, {1, 0, 1, 1}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BoxSize> boxes = Boxes(c.boxes);
        const Layout layout = LayOut(boxes, c.edges);
        EXPECT_EQ(layout.columns, c.columns);
        ExpectSound(layout, boxes, c.edges);
    }
}

TEST(GraphLayout, OnlyWiresClosingACycleRunBackwards) {
    const std::vector<BoxSize> boxes = Boxes(3);
    const std::vector<Edge> edges = {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 0, 0}, {1, 1, 1, 1}};
    const Layout layout = LayOut(boxes, edges);
    std::vector<bool> backwards;
    for (const PlacedWire& wire : layout.wires) backwards.push_back(wire.backwards);
    EXPECT_EQ(backwards, (std::vector<bool>{false, false, true, true}));
    // Each loop runs below every box, clear of the others, and inside the picture.
    const double bottom = WiredBottom(layout, boxes, edges);
    const double loop = layout.wires[2].points[1].y, self = layout.wires[3].points[1].y;
    EXPECT_GT(loop, bottom);
    EXPECT_GT(self, bottom);
    EXPECT_NE(loop, self);
    EXPECT_LT(std::max(loop, self), layout.height);
    ExpectSound(layout, boxes, edges);
}

// Wires that cross many columns share a lane per output above the boxes, and outputs whose
// runs share no column share a lane: what the layout holds grows with the wires, not with the
// columns they cross.
TEST(GraphLayout, LongWiresRunInLanesAboveTheBoxes) {
    struct Case {
        const char* name;
        std::size_t chain;    // boxes wired one after the other
        std::size_t feeders;  // boxes before the chain, each feeding every box of it
        std::size_t lanes;
    };
    const Case cases[] = {
        // One filter taken by every node of a long chain: one lane however long the chain.
        {"one_output_to_all", 300, 1, 1},
        // Two outputs each feeding every node: two lanes side by side.
        {"two_outputs_to_all", 40, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t first = c.feeders;
        const std::vector<BoxSize> boxes = Boxes(first + c.chain);
        std::vector<Edge> edges;
        for (std::size_t b = first + 1; b < first + c.chain; ++b) edges.push_back({b - 1, 0, b, 0});
        for (std::size_t f = 0; f < first; ++f) {
            for (std::size_t b = first; b < first + c.chain; ++b) {
                edges.push_back({f, 0, b, 1});
            }
        }
        const Layout layout = LayOut(boxes, edges);
        ExpectSound(layout, boxes, edges);
        double top = layout.height;
        for (const Point& box : layout.boxes) top = std::min(top, box.y);
        std::vector<double> lanes;
        std::size_t points = 0;
        for (std::size_t e = 0; e < edges.size(); ++e) {
            const std::vector<Point>& p = layout.wires[e].points;
            points += p.size();
            if (layout.columns[edges[e].to] - layout.columns[edges[e].from] < 4) continue;
            ASSERT_EQ(p.size(), 4u) << e;
            EXPECT_LT(p[1].y, top) << e;
            if (std::find(lanes.begin(), lanes.end(), p[1].y) == lanes.end()) {
                lanes.push_back(p[1].y);
            }
        }
        EXPECT_EQ(lanes.size(), c.lanes);
        EXPECT_LE(points, 6 * edges.size());
    }
}

TEST(GraphLayout, OrderingRemovesAvoidableCrossings) {
    struct Case {
        const char* name;
        std::size_t boxes;
        std::vector<Edge> edges;
        std::size_t crossings;
    };
    const Case cases[] = {
        // Given crossed: 0 feeds 3, 1 feeds 2.
        {"crossed_pair", 4, {{0, 0, 3, 0}, {1, 0, 2, 0}}, 0},
        // Two ports of one box fed in the opposite order of their sources.
        {"ports_in_order", 3, {{0, 0, 2, 1}, {1, 0, 2, 0}}, 0},
        // Three chains of three, shuffled in every column.
        {"shuffled_chains",
         9,
         {{0, 0, 5, 0}, {1, 0, 3, 0}, {2, 0, 4, 0}, {3, 0, 7, 0}, {4, 0, 8, 0}, {5, 0, 6, 0}},
         0},
        // Two sources each feeding both sinks: one crossing cannot be avoided.
        {"complete_two_by_two", 4, {{0, 0, 2, 0}, {0, 0, 3, 0}, {1, 0, 2, 0}, {1, 0, 3, 0}}, 1},
        // A table to a writer two columns on, its group values to two boxes in between, one of
        // which names the writer's file: one crossing is the least.
        {"wire_past_two_boxes", 4, {{0, 0, 3, 1}, {0, 1, 1, 1}, {0, 1, 2, 0}, {1, 0, 3, 0}}, 1},
        // A wire passing a column does not cross the boxes' wires there.
        {"long_wire_beside_a_chain",
         4,
         {{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}, {0, 1, 3, 1}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BoxSize> boxes = Boxes(c.boxes);
        const Layout layout = LayOut(boxes, c.edges);
        EXPECT_EQ(CountCrossings(layout, boxes, c.edges), c.crossings);
        ExpectSound(layout, boxes, c.edges);
    }
}

TEST(GraphLayout, WireBetweenTwoBoxesRunsStraight) {
    const std::vector<BoxSize> boxes = Boxes(2);
    const std::vector<Edge> edges = {{0, 1, 1, 1}};
    const Layout layout = LayOut(boxes, edges);
    EXPECT_DOUBLE_EQ(layout.wires[0].points.front().y, layout.wires[0].points.back().y);
}

TEST(GraphLayout, BoxesWithoutWiresGoInRowsBelowTheRest) {
    const std::vector<BoxSize> boxes = Boxes(14);
    const std::vector<Edge> edges = {{0, 0, 1, 0}};
    const Spacing spacing;
    const Layout layout = LayOut(boxes, edges, spacing);
    const double wired_bottom =
        std::max(layout.boxes[0].y + boxes[0].height, layout.boxes[1].y + boxes[1].height);
    std::vector<double> rows;
    for (std::size_t b = 2; b < boxes.size(); ++b) {
        EXPECT_GT(layout.boxes[b].y, wired_bottom) << b;
        if (rows.empty() || rows.back() != layout.boxes[b].y) rows.push_back(layout.boxes[b].y);
    }
    // Twelve boxes of 100 wrap at the width rows are given.
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_LE(layout.width, spacing.flow_width + spacing.margin);
    ExpectSound(layout, boxes, edges);
}

TEST(GraphLayout, EmptyGraphAndLoneBox) {
    EXPECT_TRUE(LayOut({}, {}).boxes.empty());
    const std::vector<BoxSize> one = Boxes(1, 0);
    const Layout layout = LayOut(one, {});
    ASSERT_EQ(layout.boxes.size(), 1u);
    ExpectSound(layout, one, {});
}

// Graphs of every shape a file may hold: dependencies at random among 60 boxes, some of them
// closing cycles, some boxes linked to themselves, some with no wire.
TEST(GraphLayout, RandomGraphsAreLaidOutSoundly) {
    std::mt19937 random(14);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::size_t count = 2 + random() % 60;
        const std::vector<BoxSize> boxes = Boxes(count, 1 + random() % 3);
        const std::size_t ports = boxes[0].inputs.size();
        std::vector<Edge> edges;
        const std::size_t wires = random() % (2 * count);
        for (std::size_t w = 0; w < wires; ++w) {
            std::size_t from = random() % count, to = random() % count;
            if (random() % 8 != 0 && from > to) std::swap(from, to);  // mostly forwards
            edges.push_back({from, random() % ports, to, random() % ports});
        }
        const Layout layout = LayOut(boxes, edges);
        ExpectSound(layout, boxes, edges);
    }
}

}  // namespace
}  // namespace Zavrel::Runner::Page
