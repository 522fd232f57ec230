#pragma once

#include <string>
#include <vector>
#include <zavrel/rule/NodeExecution.hpp>

namespace Zavrel::Runner {

/// The file names an execution has on its input `port`: one text, or one per element of a node
/// run once per element; names of no text are left out.
std::vector<std::string> PortFileNames(const Rule::NodeExecution& execution, const UString& port);

}  // namespace Zavrel::Runner
