#pragma once

#include <string>
#include <vector>

namespace Zavrel::Runner {

/// One problem of a graph file: where it is and what to do about it.
struct GraphError {
    std::string file;
    std::string node;     // empty when the problem is not about one node
    std::string port;     // empty when the problem is not about one port
    std::string problem;  // says what is wrong and how to fix it
    int line = 0;         // for malformed JSON only (1-based), else 0
    int column = 0;

    /// "parts.json: node 'filter', port 'Table': problem" or "parts.json:3:7: problem".
    std::string Format() const;
};

using GraphErrors = std::vector<GraphError>;

}  // namespace Zavrel::Runner
