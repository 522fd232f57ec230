/*
 * Finds a node by id, first match first; the pointer leads into the graph's own `nodes`, and an
 * unknown id gives null.
 */
#include "GraphModel.hpp"

namespace Zavrel::Runner {

const NodeSpec* Graph::FindNode(const std::string& id) const {
    for (const NodeSpec& node : nodes) {
        if (node.id == id) return &node;
    }
    return nullptr;
}

}  // namespace Zavrel::Runner
