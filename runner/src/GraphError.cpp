#include "GraphError.hpp"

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
        text += "node '" + node + "'";
        text += port.empty() ? ": " : ", ";
    }
    if (!port.empty()) text += "port '" + port + "': ";
    return text + problem;
}

}  // namespace Zavrel::Runner
