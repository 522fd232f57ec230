/*
 * Holds the page's look as one constant string, which the page's start copies into its style
 * element. The class names are the contract with the code that writes the markup: a state's class,
 * such as "failed", is combined with "dot", "shape" or "state", so renaming one means changing
 * both sides. Base rules give the grey of a node that was not run, and the state rules after them
 * replace it. The string goes in unescaped, so it must not contain a closing style tag, nor a
 * closing parenthesis followed by a double quote, which would end the raw literal.
 */
#include "page/PageStyle.hpp"

namespace Zavrel::Runner::Page {
namespace {

// The states' colours: a line colour for frames, wires and badges, and a light fill.
//   succeeded #2e7d32 / #edf7ee   with messages #b45f06 / #fff4e2   failed, invalid #c62828 /
//   #fdecec   not run #8a8a8a / #f2f2f2   loaded #1565c0 / #e8f0fb
constexpr std::string_view kStyleSheet =
    R"(body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 14px; color: #1d2125; margin: 0 auto; padding: 0 24px 48px; max-width: 1400px; line-height: 1.4; }
h1 { font-size: 1.6em; margin: 0.8em 0 0.2em; word-break: break-all; }
h2 { font-size: 1.25em; margin: 1.2em 0 0.4em; }
h3 { font-size: 1.05em; margin: 1em 0 0.3em; }
h4 { font-size: 0.95em; margin: 0.8em 0 0.2em; }
a { color: #0b57a4; }
p.comment { margin: 0.2em 0; color: #3c4349; max-width: 60em; }
p.summary { margin: 0.2em 0; font-weight: bold; }
p.run-facts { margin: 0.2em 0; color: #555; }
nav.contents { border: 1px solid #d4d8dc; border-radius: 6px; padding: 6px 16px 10px; margin: 1em 0; background: #fafbfc; }
nav.contents h2 { margin: 0.3em 0; font-size: 1.05em; }
nav.contents ol { margin: 0.2em 0; padding-left: 1.4em; }
nav.contents ol ol { columns: 17em auto; column-gap: 2em; padding-left: 0; list-style: none; }
nav.contents ol ol li { break-inside: avoid; margin: 1px 0; }
nav.contents .node-kind { color: #666; font-size: 0.9em; }
.dot { display: inline-block; width: 0.7em; height: 0.7em; border-radius: 50%; margin-right: 0.4em; vertical-align: baseline; background: #8a8a8a; }
.dot.succeeded { background: #2e7d32; } .dot.with-messages { background: #b45f06; } .dot.failed, .dot.invalid, .dot.missing, .dot.in-cycle { background: #c62828; } .dot.loaded { background: #1565c0; }
div.picture { overflow: auto; max-height: 90vh; border: 1px solid #d4d8dc; border-radius: 6px; background: #fff; }
svg.graph { display: block; font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; }
svg.graph .wire { fill: none; stroke: #7a8794; stroke-width: 1.6; marker-end: url(#arrow); }
svg.graph .wire:hover { stroke: #0b57a4; stroke-width: 3; }
svg.graph .wire.from-failed, svg.graph .wire.from-invalid, svg.graph .wire.from-missing, svg.graph .wire.backwards { stroke: #c62828; stroke-dasharray: 6 4; }
svg.graph .wire.from-not-run { stroke-dasharray: 6 4; }
svg.graph .wire.in-cycle { stroke: #c62828; stroke-width: 2.2; stroke-dasharray: none; }
svg.graph marker path { fill: #7a8794; }
svg.graph text.wire-label { font-size: 9px; fill: #56606a; text-anchor: end; }
svg.graph text { font-size: 11px; fill: #1d2125; }
svg.graph text.id { font-size: 13px; font-weight: bold; }
svg.graph a.box:hover { filter: drop-shadow(0 0 2px #0b57a4); }
svg.graph .note-mark circle { fill: #0b57a4; }
svg.graph .note-mark text { fill: #fff; font-size: 11px; font-weight: bold; font-style: italic; }
.shape .frame { fill: #f2f2f2; stroke: #8a8a8a; stroke-width: 1.5; }
.shape .band { fill: #8a8a8a; }
.shape.succeeded .frame { fill: #edf7ee; stroke: #2e7d32; } .shape.succeeded .band { fill: #2e7d32; }
.shape.with-messages .frame { fill: #fff4e2; stroke: #b45f06; } .shape.with-messages .band { fill: #b45f06; }
.shape.failed .frame { fill: #fdecec; stroke: #c62828; stroke-width: 2.5; } .shape.failed .band { fill: #c62828; }
.shape.not-run .frame { stroke-dasharray: 5 3; }
.shape.invalid .frame, .shape.in-cycle .frame { fill: #fdecec; stroke: #c62828; stroke-width: 2.5; stroke-dasharray: 7 3; } .shape.invalid .band, .shape.in-cycle .band { fill: #c62828; }
.shape.loaded .frame { fill: #e8f0fb; stroke: #1565c0; } .shape.loaded .band { fill: #1565c0; }
.shape.missing .frame { fill: #fff; stroke: #c62828; stroke-dasharray: 2 3; } .shape.missing .band { fill: #c62828; }
.shape text { font-size: 11px; fill: #1d2125; }
.shape text.kind { fill: #555; }
.shape .state { font-weight: bold; fill: #555; }
.shape.succeeded .state { fill: #2e7d32; } .shape.with-messages .state { fill: #b45f06; } .shape.failed .state, .shape.invalid .state, .shape.missing .state, .shape.in-cycle .state { fill: #c62828; } .shape.loaded .state { fill: #1565c0; }
.shape .divider { stroke: #c9ced3; }
.shape .port circle { fill: #fff; stroke: #56606a; stroke-width: 1.2; }
.shape .port.faulty circle { fill: #c62828; stroke: #c62828; }
.shape .port.faulty text { fill: #c62828; font-weight: bold; }
ul.legend { list-style: none; padding: 0; margin: 0.4em 0; color: #444; font-size: 0.9em; }
ul.legend li { display: inline-block; margin-right: 1.4em; }
ul.legend .note-sign { display: inline-block; width: 1.2em; height: 1.2em; line-height: 1.2em; border-radius: 50%; margin-right: 0.4em; background: #0b57a4; color: #fff; font-size: 0.8em; font-weight: bold; font-style: italic; text-align: center; }
table.problems, table.groups { border-collapse: collapse; margin: 0.4em 0 1em; }
table.problems th, table.problems td, table.groups th, table.groups td { border: 1px solid #c4c8cc; padding: 3px 8px; text-align: left; vertical-align: top; }
table.problems th, table.groups th { background: #eceef0; }
table.problems td { color: #8e1c1c; } table.problems td.where { color: inherit; white-space: nowrap; }
table.groups .number { text-align: right; font-variant-numeric: tabular-nums; }
section.node { border-top: 1px solid #d4d8dc; margin-top: 1.6em; }
section.node > h2 { display: flex; flex-wrap: wrap; align-items: baseline; gap: 0.5em; }
section.node:target > h2 { background: #fff8c4; }
.node-id { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; }
h2 .node-kind { font-weight: normal; color: #555; font-size: 0.85em; }
span.state { font-size: 0.75em; color: #fff; background: #8a8a8a; border-radius: 10px; padding: 1px 10px; }
span.state.succeeded { background: #2e7d32; } span.state.with-messages { background: #b45f06; } span.state.failed, span.state.invalid, span.state.missing { background: #c62828; } span.state.loaded { background: #1565c0; }
p.time { margin: 0.2em 0; color: #555; }
p.reason { margin: 0.3em 0; color: #8e1c1c; font-weight: bold; }
dl.inputs { display: grid; grid-template-columns: max-content auto; gap: 1px 1em; margin: 0.4em 0; }
dl.inputs dt { font-weight: bold; color: #444; } dl.inputs dd { margin: 0; word-break: break-word; }
.literal { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 0.95em; }
ul.messages { list-style: none; padding: 0; margin: 0.5em 0; }
ul.messages li { border-left: 4px solid #8a8a8a; background: #f4f5f6; padding: 3px 10px; margin: 3px 0; white-space: pre-wrap; word-break: break-word; }
ul.messages li.problem, ul.messages li.port-error { border-color: #c62828; background: #fdecec; }
ul.messages li.warning { border-color: #b45f06; background: #fff4e2; }
ul.messages li.log { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 0.9em; }
ul.messages li.note { border-color: #1565c0; background: #e8f0fb; }
section.output { margin-left: 0.2em; }
p.description { margin: 0.2em 0; } .object-name { color: #555; }
details.print-out pre { background: #f6f7f8; border: 1px solid #d4d8dc; padding: 6px 10px; overflow-x: auto; }
@media print {
  body { max-width: none; padding: 0; font-size: 11px; }
  a { color: inherit; text-decoration: none; }
  div.picture { overflow: visible; max-height: none; border: none; }
  svg.graph { width: 100% !important; height: auto; }
  section.node { break-before: auto; }
  h2, h3, h4 { break-after: avoid; }
  ul.messages li, table.problems tr, dl.inputs { break-inside: avoid; }
  details.print-out > summary { list-style: none; }
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
)";

}  // namespace

// The view points at a constant that lives as long as the program, so callers may keep it. Order
// matters within the text: where two rules are equally specific the later one wins. A wire that
// has both "from-failed" and "in-cycle" gets the dashes 6 4 from the first, then a solid line of
// width 2.2 from the second. For the same reason the print rules stand last, where they lift the
// body's width limit and the picture's height limit. Wires take their arrowheads from url(#arrow),
// so the picture must define a marker with that id.
std::string_view PageStyleSheet() { return kStyleSheet; }

}  // namespace Zavrel::Runner::Page
