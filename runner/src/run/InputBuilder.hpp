#pragma once

#include <functional>
#include <string>
#include <zavrel/rule/ObjectProxy.hpp>

#include "graph/GraphModel.hpp"

namespace Zavrel::Runner {

/// The object a link names, or null when it has none.
using LinkResolver = std::function<Rule::ObjectProxy*(const Link&)>;

/// Makes the host object that stands on an input port: literals become host string and integer
/// objects (or lists of them), links give the linked output, entities the declared entity.
/// Texts on a "File" port, literal or made by another node while running (Format Text), are
/// taken relative to the graph file's directory; in literal ones, $VAR, ${VAR} and ~ are
/// expanded first.
class InputBuilder {
public:
    InputBuilder(const Graph& graph, LinkResolver resolve)
        : m_graph(graph), m_resolve(std::move(resolve)) {}

    Rule::ObjectProxy* Build(const NodeInput& input) const;

    /// A file name made while running, as the graph means it: relative names against the
    /// graph's directory, absolute names as written.
    std::string ResolveFileName(const std::string& name) const;
    /// A file name written in the graph: $VAR, ${VAR} and a leading ~ expanded (the graph was
    /// checked for variables that are not set), then resolved as above. A name made from data
    /// is not expanded: what a cell holds must not reach into the environment.
    std::string ResolveLiteralFileName(const std::string& written) const;

    /// Whether texts on this input port are file names (Read Table, Write Table and Read XML
    /// call theirs "File").
    static bool IsFilePort(const std::string& port);

private:
    /// A linked text (or list of texts) on a File port, its names resolved as literal ones are;
    /// the object itself when nothing changes.
    Rule::ObjectProxy* ResolveFileObject(Rule::ObjectProxy* object) const;
    Rule::ObjectProxy* BuildElement(const std::string& port, const InputElement& element) const;

    const Graph& m_graph;
    LinkResolver m_resolve;
};

}  // namespace Zavrel::Runner
