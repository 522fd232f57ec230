#pragma once

#include <cstddef>
#include <vector>

namespace Zavrel::Runner::Page {

struct Point {
    double x = 0;
    double y = 0;
};

/// A box to place: its size and where its ports sit on its left (inputs) and right (outputs)
/// edges, measured from its top.
struct BoxSize {
    double width = 0;
    double height = 0;
    std::vector<double> inputs;
    std::vector<double> outputs;
};

/// A wire from an output port of one box to an input port of another.
struct Edge {
    std::size_t from = 0;
    std::size_t from_port = 0;
    std::size_t to = 0;
    std::size_t to_port = 0;
};

/// A wire's way: its start at the output port, then the two ends of each straight run, then its
/// end at the input port. Between the runs it bends smoothly. A wire passing a few columns has a
/// run through each; one passing more has a single run, in a lane above the boxes. A wire
/// closing a cycle (or a node's link to itself) has one run below the wired boxes, from beside
/// its source's column back to beside its target's, and turns at right angles into it.
struct PlacedWire {
    std::vector<Point> points;
    bool backwards = false;
};

struct Layout {
    std::vector<Point> boxes;          // top left corner of each box
    std::vector<std::size_t> columns;  // the column of each box, from the left
    std::vector<PlacedWire> wires;     // one per edge, in the order given
    double width = 0;
    double height = 0;
};

struct Spacing {
    double margin = 16;
    double column_gap = 64;    // between the widest boxes of two columns
    double box_gap = 18;       // between two boxes of a column
    double wire_gap = 10;      // between a wire and what is next to it in a column
    double flow_width = 1100;  // rows of boxes without wires are at least this wide
};

/// Lays a graph out from left to right in columns: a box stands one column after the latest
/// box it takes a wire from, and as close before the boxes it feeds as that allows. Within the
/// columns, boxes are ordered so that few wires cross (by the mean position of what each is wired
/// to, sweeping both ways, then by swapping neighbours that cross less the other way round), and
/// placed so that wires run as straight as the gaps allow. Wires that skip a few columns pass
/// them at a height of their own; longer ones share a lane per output above the boxes, so the
/// work and the drawing grow with the wires, not with the columns they cross. Cycles are broken
/// for the layout and their closing wires drawn back below.
/// Boxes without any wire follow below, in rows.
Layout LayOut(const std::vector<BoxSize>& boxes, const std::vector<Edge>& edges,
              const Spacing& spacing = {});

/// How many pairs of wires cross between neighbouring columns in a layout's order; what the
/// ordering keeps small.
std::size_t CountCrossings(const Layout& layout, const std::vector<BoxSize>& boxes,
                           const std::vector<Edge>& edges);

}  // namespace Zavrel::Runner::Page
