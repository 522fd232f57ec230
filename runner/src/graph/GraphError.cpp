/*
 * Joins the parts of an error that are filled in into one line, from the file down to the problem.
 */
#include "graph/GraphError.hpp"

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {

std::string GraphError::Format() const {
    std::string text = file;
    if (line > 0) {
        text += ':';
        text += std::to_string(line);
        text += ':';
        text += std::to_string(column);
    }
    text += ": ";
    if (!node.empty()) {
        text += Text("plovdex-run::WhereNode", "node %1", {Quoted(node)});
        // A port continues the same phrase after a comma; without one the colon leads straight to
        // the problem.
        text += port.empty() ? ": " : ", ";
    }
    if (!port.empty()) {
        text += Text("plovdex-run::WherePort", "port %1", {Quoted(port)});
        text += ": ";
    }
    return text + problem;
}

}  // namespace Zavrel::Runner
