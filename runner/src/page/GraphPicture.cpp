#include "page/GraphPicture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/text/Utf8.hpp>

#include "page/GraphLayout.hpp"

namespace Zavrel::Runner::Page {
namespace {

using InfoWindow::AppendHtmlEscaped;

// The box's measures, in pixels. Text widths are estimated from the number of characters (the
// picture has no fonts to measure), generously for a sans-serif face.
constexpr double kHeader = 44;   // the id, then the kind and the state
constexpr double kPortRow = 17;  // one input or output port
constexpr double kPadding = 10;  // inside the box, left and right
constexpr double kMinWidth = 150;
constexpr double kMaxWidth = 320;
constexpr double kIdEm = 0.62 * 13;  // per character of the bold 13px id
constexpr double kTextEm = 0.58 * 11;
constexpr double kStateEm = 0.68 * 11;  // the state is in bold
constexpr double kPortGap = 14;         // between an input's text and an output's name on one row
constexpr double kNoteMark = 18;        // the mark of a box with notes, beside its id

using ::Zavrel::Text::CharacterCount;

// The text cut to what `width` holds at `em` per character, with an ellipsis where it was cut.
std::string Fit(const std::string& text, double width, double em) {
    // The half rounds to the nearest count, so a text measured at exactly this width is not lost
    // to floating-point error. The lower bound of 1 also covers a negative width and keeps room -
    // 1 from wrapping. An id in 300 pixels has room for 37 characters; one of 40 shows 36 and the
    // ellipsis.
    const auto room = static_cast<std::size_t>(std::max(1.0, width / em + 0.5));
    if (CharacterCount(text) <= room) return text;
    // substr counts bytes, so the number of characters is turned into a length first and the cut
    // does not split a UTF-8 character.
    return text.substr(0, ::Zavrel::Text::CharactersLength(text, room - 1)) + "\u2026";
}

// Used for measuring as well as drawing, so the estimated width belongs to the text that is shown.
std::string InputText(const DrawnPort& port) {
    return port.value.empty() ? port.name : port.name + " = " + port.value;
}

const char* StateMark(BoxState state) {
    switch (state) {
        case BoxState::Succeeded:
            return "\u2713 ";  // check mark
        case BoxState::WithMessages:
            return "! ";
        case BoxState::Failed:
        case BoxState::Invalid:
        case BoxState::Missing:
            return "\u2717 ";  // ballot x
        case BoxState::InCycle:
            return "\u21bb ";  // clockwise open circle arrow
        case BoxState::NotRun:
            return "\u2013 ";  // en dash
        case BoxState::Loaded:
            return "";
    }
    return "";
}

std::string StateText(BoxState state) {
    return std::string(StateMark(state)) + StateInWords(state);
}

double StateWidth(const DrawnNode& node) {
    // The three extra characters are counted even when there is no title and the separator is not
    // drawn, which only makes the estimate a little wider.
    return (CharacterCount(StateText(node.state)) + 3) * kStateEm;  // with the " · " before it
}

double KindLineWidth(const DrawnNode& node) {
    return CharacterCount(node.title) * kTextEm + StateWidth(node);
}

BoxSize Measure(const DrawnNode& node) {
    const double mark = node.notes != 0 ? kNoteMark : 0;
    double width = std::max(CharacterCount(node.id) * kIdEm + mark, KindLineWidth(node));
    const std::size_t rows = std::max(node.inputs.size(), node.outputs.size());
    for (std::size_t r = 0; r < rows; ++r) {
        const double in = r < node.inputs.size() ? CharacterCount(InputText(node.inputs[r])) : 0;
        const double out = r < node.outputs.size() ? CharacterCount(node.outputs[r].name) : 0;
        width = std::max(width, (in + out) * kTextEm + kPortGap);
    }
    BoxSize size;
    size.width = std::clamp(width + 2 * kPadding, kMinWidth, kMaxWidth);
    size.height = kHeader + 6 + rows * kPortRow;
    for (std::size_t r = 0; r < node.inputs.size(); ++r) {
        size.inputs.push_back(kHeader + 4 + (r + 0.5) * kPortRow);
    }
    for (std::size_t r = 0; r < node.outputs.size(); ++r) {
        size.outputs.push_back(kHeader + 4 + (r + 0.5) * kPortRow);
    }
    return size;
}

// Coordinates with at most one decimal: 84 gives "84", 56.5 gives "56.5".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string number(text);
    if (number.size() > 2 && number.compare(number.size() - 2, 2, ".0") == 0) {
        number.resize(number.size() - 2);
    }
    // A small negative value such as -0.04 prints as "-0.0" and is cut to "-0", hence the
    // replacement.
    return number == "-0" ? "0" : number;
}

// The text is escaped, but `cls` and `anchor` are written as they are, so pass literals. Without
// an anchor, x is where the text starts.
void AppendText(const char* cls, double x, double y, const std::string& text, std::string& out,
                const char* anchor = nullptr) {
    out.append("<text class=\"").append(cls).append("\" x=\"").append(Number(x));
    out.append("\" y=\"").append(Number(y)).append("\"");
    if (anchor) out.append(" text-anchor=\"").append(anchor).append("\"");
    out.append(">");
    AppendHtmlEscaped(text, out);
    out.append("</text>");
}

std::string Pt(double x, double y) { return Number(x) + "," + Number(y); }

// A wire closing a cycle: out to the right, down to its run below the boxes, back to the left
// of its target and up into the port, with rounded corners.
std::string LoopPath(const std::vector<Point>& p) {
    constexpr double r = 8;
    const Point &start = p[0], &out = p[1], &in = p[2], &end = p[3];
    return "M" + Pt(start.x, start.y) + " L" + Pt(out.x - r, start.y) + " Q" + Pt(out.x, start.y) +
           " " + Pt(out.x, start.y + r) + " L" + Pt(out.x, out.y - r) + " Q" + Pt(out.x, out.y) +
           " " + Pt(out.x - r, out.y) + " L" + Pt(in.x + r, in.y) + " Q" + Pt(in.x, in.y) + " " +
           Pt(in.x, in.y - r) + " L" + Pt(in.x, end.y + r) + " Q" + Pt(in.x, end.y) + " " +
           Pt(in.x + r, end.y) + " L" + Pt(end.x, end.y);
}

// A wire's way as a path: smooth bends between the runs, straight runs through the columns it
// passes or along its lane, or a loop below for a wire closing a cycle. After the start each
// step is relative, between points rounded as they are written, so the ends stay exact and the
// numbers short.
std::string WirePath(const PlacedWire& wire) {
    const std::vector<Point>& p = wire.points;
    if (wire.backwards) return LoopPath(p);
    const auto rounded = [](double value) { return std::round(value * 10) / 10; };
    std::string d = "M" + Pt(p.front().x, p.front().y);
    for (std::size_t i = 1; i < p.size(); ++i) {
        const double dx = rounded(p[i].x) - rounded(p[i - 1].x);
        if (i % 2 == 0) {  // a straight run
            d += "h" + Number(dx);
            continue;
        }
        const double dy = rounded(p[i].y) - rounded(p[i - 1].y);
        const double bend = rounded(std::max(24.0, dx / 2));
        d += "c" + Pt(bend, 0) + " " + Pt(dx - bend, dy) + " " + Pt(dx, dy);
    }
    return d;
}

// The kind as its line in the box holds it beside the state.
std::string KindShown(const DrawnNode& node, const BoxSize& size) {
    const double room = std::max(kTextEm, size.width - 2 * kPadding - StateWidth(node));
    return Fit(node.title, room, kTextEm);
}

// What a box draws that depends on no more than its kind, state and ports: many boxes share
// it, so the picture holds it once and each box uses it. The state's colours come from the
// shape's classes, as a used copy cannot see the classes of the box around it.
std::string ShapeOf(const DrawnNode& node, const BoxSize& size) {
    std::string out;
    out.append("<rect class=\"frame\" width=\"" + Number(size.width) + "\" height=\"" +
               Number(size.height) + "\" rx=\"6\" />");
    out.append("<rect class=\"band\" width=\"6\" height=\"" + Number(size.height) +
               "\" rx=\"3\" />");
    const double inner = size.width - 2 * kPadding;
    // The kind gives way to the state where the line is too short for both.
    out.append("<text class=\"kind\" x=\"" + Number(kPadding) + "\" y=\"35\">");
    if (!node.title.empty()) {
        AppendHtmlEscaped(KindShown(node, size), out);
        out.append(" ");
    }
    out.append(node.title.empty() ? "<tspan class=\"state\">" : "<tspan class=\"state\">\u00b7 ");
    AppendHtmlEscaped(StateText(node.state), out);
    out.append("</tspan></text>");
    if (!node.inputs.empty() || !node.outputs.empty()) {
        out.append("<line class=\"divider\" x1=\"0\" y1=\"" + Number(kHeader) + "\" x2=\"" +
                   Number(size.width) + "\" y2=\"" + Number(kHeader) + "\" />");
    }
    for (std::size_t r = 0; r < node.outputs.size(); ++r) {
        const DrawnPort& port = node.outputs[r];
        const double y = size.outputs[r];
        out.append(port.faulty ? "<g class=\"port output faulty\">" : "<g class=\"port output\">");
        out.append("<circle cx=\"" + Number(size.width) + "\" cy=\"" + Number(y) +
                   "\" r=\"3.5\" />");
        AppendText("port-name", size.width - kPadding, y + 4, port.name, out, "end");
        out.append("</g>");
    }
    for (std::size_t r = 0; r < node.inputs.size(); ++r) {
        const DrawnPort& port = node.inputs[r];
        const double y = size.inputs[r];
        const double taken =
            r < node.outputs.size() ? CharacterCount(node.outputs[r].name) * kTextEm + kPortGap : 0;
        out.append(port.faulty ? "<g class=\"port input faulty\">" : "<g class=\"port input\">");
        out.append("<circle cx=\"0\" cy=\"" + Number(y) + "\" r=\"3.5\" />");
        AppendText("port-name", kPadding, y + 4, Fit(InputText(port), inner - taken, kTextEm), out);
        out.append("</g>");
    }
    return out;
}

// The shapes of the boxes, each once, by what they draw.
class Shapes {
public:
    // The id of the shape drawing `markup`, made when it is new.
    std::string Use(const char* state, std::string markup) {
        const auto [found, added] = m_ids.try_emplace(std::move(markup), m_ids.size());
        const std::string id = "shape-" + std::to_string(found->second);
        if (added) {
            m_defs.append("<g id=\"" + id + "\" class=\"shape ").append(state).append("\">");
            m_defs.append(found->first).append("</g>\n");
        }
        return id;
    }
    const std::string& Definitions() const { return m_defs; }

private:
    std::map<std::string, std::size_t> m_ids;
    std::string m_defs;
};

// A box: its link, its shape and what is its own, the id and the mark of notes.
void AppendBox(const DrawnNode& node, const BoxSize& size, const Point& at, Shapes& shapes,
               std::string& out) {
    const std::string state = StateInWords(node.state);
    out.append(node.anchor.empty() ? "<g" : "<a href=\"#" + node.anchor + "\"");
    out.append(" class=\"box ").append(StateClass(node.state)).append("\" data-node=\"");
    AppendHtmlEscaped(node.id, out);
    out.append("\" transform=\"translate(" + Number(at.x) + "," + Number(at.y) + ")\">");
    const double inner = size.width - 2 * kPadding - (node.notes != 0 ? kNoteMark : 0);
    const std::string id = Fit(node.id, inner, kIdEm);
    // What the box cuts short its title says in full; a box that shows it all needs none.
    if (id != node.id || KindShown(node, size) != node.title) {
        out.append("<title>");
        AppendHtmlEscaped(node.title.empty() ? node.id + ": " + state
                                             : node.id + " (" + node.title + "): " + state,
                          out);
        out.append("</title>");
    }
    out.append("<use href=\"#" + shapes.Use(StateClass(node.state), ShapeOf(node, size)) + "\" />");
    AppendText("id", kPadding, 19, id, out);
    if (node.notes != 0) {
        out.append("<g class=\"note-mark\"><title>");
        AppendHtmlEscaped(NotesInWords(node.notes), out);
        out.append("</title><circle cx=\"" + Number(size.width - kPadding - kNoteMark / 2) +
                   "\" cy=\"14\" r=\"7\" />");
        AppendText("note-sign", size.width - kPadding - kNoteMark / 2, 18, "i", out, "middle");
        out.append("</g>");
    }
    out.append(node.anchor.empty() ? "</g>" : "</a>");
}

std::string PortLabel(const DrawnNode& node, const std::vector<DrawnPort>& ports,
                      std::size_t port) {
    // A port number past the end of the list leaves the part after the dot empty.
    return node.id + "." + (port < ports.size() ? ports[port].name : std::string());
}

}  // namespace

void AppendGraphPicture(const DrawnGraph& graph, std::string& out) {
    std::vector<BoxSize> sizes;
    for (const DrawnNode& node : graph.nodes) sizes.push_back(Measure(node));
    std::vector<Edge> edges;
    for (const DrawnWire& wire : graph.wires) {
        edges.push_back({wire.from, wire.from_port, wire.to, wire.to_port});
    }
    const Spacing spacing;
    const Layout layout = LayOut(sizes, edges, spacing);

    const std::string width = Number(layout.width), height = Number(layout.height);
    // As wide as the page allows, but never below three quarters of its size: a wider picture
    // scrolls instead.
    out.append("<svg class=\"graph\" width=\"" + width + "\" height=\"" + height +
               "\" viewBox=\"0 0 " + width + " " + height + "\" style=\"width: clamp(" +
               Number(layout.width * 0.75) + "px, 100%, " + width +
               "px); height: auto\" role=\"img\">\n");
    std::string wires;
    for (std::size_t w = 0; w < graph.wires.size(); ++w) {
        const DrawnWire& wire = graph.wires[w];
        const DrawnNode& from = graph.nodes[wire.from];
        const DrawnNode& to = graph.nodes[wire.to];
        std::string classes = "wire";
        if (layout.wires[w].backwards) classes += " backwards";
        if (wire.in_cycle) classes += " in-cycle";
        classes += std::string(" from-") + StateClass(from.state);
        const std::string link = PortLabel(from, from.outputs, wire.from_port) + " \u2192 " +
                                 PortLabel(to, to.inputs, wire.to_port);
        // The title names the wire (shown on hover, and what scripts of the page read): once,
        // since a page of many nodes is mostly wires.
        wires.append("<path class=\"" + classes + "\" d=\"" + WirePath(layout.wires[w]) +
                     "\"><title>");
        AppendHtmlEscaped(link, wires);
        wires.append("</title></path>\n");
        if (!wire.carried.empty()) {
            const Point& end = layout.wires[w].points.back();
            AppendText("wire-label", end.x - 7, end.y - 4, wire.carried, wires);
            wires.append("\n");
        }
    }
    Shapes shapes;
    std::string boxes;
    for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
        AppendBox(graph.nodes[n], sizes[n], layout.boxes[n], shapes, boxes);
        boxes.append("\n");
    }
    out.append(
        "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" "
        "markerWidth=\"7\" markerHeight=\"7\" orient=\"auto\"><path d=\"M0,1 L9,5 L0,9 z\" "
        "/></marker>\n");
    out.append(shapes.Definitions()).append("</defs>\n");
    out.append("<g class=\"wires\">\n").append(wires);
    out.append("</g>\n<g class=\"boxes\">\n").append(boxes);
    out.append("</g>\n</svg>\n");
}

}  // namespace Zavrel::Runner::Page
