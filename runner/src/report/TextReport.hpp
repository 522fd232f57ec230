#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// The per-node summary for a terminal: status, messages, outputs and, for Group By nodes, one
/// stable "group<TAB>node<TAB>rows<TAB>value" line per group; then a closing count. With
/// `timings`, each node's time below its status line and the time of all nodes at the end.
/// Control characters of every text in it are written out visibly (\t, \n, \e, \xNN).
std::string FormatTextReport(const std::vector<NodeReport>& reports, bool timings = false);

/// The part of the report about one node: its status line and the lines below it.
std::string FormatNodeReport(const NodeReport& report, bool timings = false);

/// A text of several lines for a terminal (a print-out): control characters written out
/// visibly in each line, the line feeds between them kept.
std::string EscapeLines(std::string_view text);

}  // namespace Zavrel::Runner
