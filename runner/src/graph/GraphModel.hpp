#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>
#include <zavrel/files/Files.hpp>

#include "graph/GraphError.hpp"

namespace Zavrel::Runner {

/// A reference to another node's output: "node.Port".
struct Link {
    std::string node;
    std::string port;
    std::string Text() const { return node + "." + port; }
};

/// A reference to a declared design entity, by name or by tag.
struct EntityRef {
    std::string name;      // empty when given by tag
    unsigned int tag = 0;  // 0 when given by name
};

/// One value on an input: a literal text, a literal integer, a link or an entity.
using InputElement = std::variant<std::string, int, Link, EntityRef>;

/// What a graph file puts on one input port: a single element, or a list of them.
struct InputValue {
    bool is_list = false;
    std::vector<InputElement> elements;  // exactly one when !is_list
};

struct NodeInput {
    std::string port;
    InputValue value;
};

struct NodeSpec {
    std::string id;
    std::string kind;
    std::string comment;
    std::vector<NodeInput> inputs;  // in file order
    /// Ports given a value, or a list with an element, that could not be read (the problem is
    /// among the graph's `problems`): given, but of no known kind. A list keeps its other
    /// elements in `inputs`.
    std::vector<std::string> unread;

    bool IsUnread(const std::string& port) const;
};

struct EntitySpec {
    std::string name;
    unsigned int tag = 0;
};

/// A graph as read from its file, before validation.
struct Graph {
    std::filesystem::path file;       // as named on the command line
    std::filesystem::path directory;  // relative File inputs are resolved against it
    std::string comment;              // what the file says the graph is for
    std::vector<EntitySpec> entities;
    std::vector<NodeSpec> nodes;
    /// What reading the file found wrong in the graph's shape. The graph holds what could be
    /// read, and the validator reports these with every problem it finds, so that all are
    /// said at once.
    std::vector<GraphError> problems;
    /// Values given to the variables of the graph's file names (--set), which stand before the
    /// environment's where the names are expanded.
    Files::NameValues variables;

    const NodeSpec* FindNode(const std::string& id) const;
};

/// Positions of nodes by id, found in constant time, so that resolving every link of a graph
/// costs in proportion to its links and not to their number times its nodes. The first node of
/// an id counts (a graph that repeats an id does not validate).
class NodeIndex {
public:
    explicit NodeIndex(const std::vector<NodeSpec>& nodes);
    std::optional<std::size_t> Find(const std::string& id) const;

private:
    std::unordered_map<std::string, std::size_t> m_positions;
};

}  // namespace Zavrel::Runner
