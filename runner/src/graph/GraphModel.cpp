/*
 * Lookups over a graph that has been read: linear searches for single questions, and an index by
 * id for many.
 */
#include "graph/GraphModel.hpp"

#include <algorithm>

namespace Zavrel::Runner {

bool NodeSpec::IsUnread(const std::string& port) const {
    return std::find(unread.begin(), unread.end(), port) != unread.end();
}

// The pointer leads into `nodes` and is valid only until that vector changes.
const NodeSpec* Graph::FindNode(const std::string& id) const {
    for (const NodeSpec& node : nodes) {
        if (node.id == id) return &node;
    }
    return nullptr;
}

NodeIndex::NodeIndex(const std::vector<NodeSpec>& nodes) {
    m_positions.reserve(nodes.size());
    // emplace leaves an existing key alone, so for ids a, b, a the position of "a" stays 0.
    for (std::size_t i = 0; i < nodes.size(); ++i) m_positions.emplace(nodes[i].id, i);
}

std::optional<std::size_t> NodeIndex::Find(const std::string& id) const {
    const auto found = m_positions.find(id);
    if (found == m_positions.end()) return std::nullopt;
    return found->second;
}

}  // namespace Zavrel::Runner
