#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <zavrel/rule/ObjectProxyMap.hpp>

namespace Zavrel::Runner {

/// One group of a Group By node: its value and the number of rows of its table.
struct GroupLine {
    std::string value;
    std::size_t rows = 0;
};

/// The groups of a Group By node's outputs, in output order (every run's groups in run order
/// when the node ran once per element). Empty for other nodes.
std::vector<GroupLine> SummarizeGroups(const Rule::ObjectProxyMap& outputs);

/// The stable line for one group: "group<TAB>node<TAB>rows<TAB>value", with control
/// characters in the node and the value written as \t, \n, \r, \e or \xNN and backslashes as
/// \\, so every group stays on one line of four fields and a script can undo the escapes.
std::string FormatGroupLine(const std::string& node, const GroupLine& group);

}  // namespace Zavrel::Runner
