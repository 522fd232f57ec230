#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <zavrel/rule/KeptExecutions.hpp>

#include "graph/GraphModel.hpp"
#include "run/FileIdentity.hpp"
#include "run/NodeKey.hpp"
#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// What the runs of a graph leave for the next run, so that it runs only the nodes whose key
/// changed and those downstream of them: per node its key, the execution the engine keeps, the
/// report of the run that made it, and the files it wrote as it left them. Results that might be
/// wrong are never taken again: a node that failed, was not run, or said anything (a warning, a
/// port error, a log line, a note) runs every time, and so does a node that writes a file which
/// is no longer the file it wrote.
class RerunMemory {
public:
    /// `settings`: what else the results depend on than the graph and its files.
    explicit RerunMemory(std::string settings) : m_settings(std::move(settings)) {}

    const std::string& Settings() const noexcept { return m_settings; }

    /// A run of `graph` begins: what nodes it no longer has goes.
    void BeginRun(const Graph& graph);

    struct Decision {
        Rule::NodeExecution* kept = nullptr;  // the execution to take again, or null to run
        const NodeReport* report = nullptr;   // the report of the run that made it
        std::vector<std::string> reasons;     // why the node runs, in words
        /// It runs only because its results were not stored: with the same key, what it gives
        /// is what it gave, and those downstream may still take theirs again.
        bool only_not_stored = false;
    };
    /// Whether the node with `key` may take its kept results; `sources_ran`: the nodes it takes
    /// from that ran in this run (or were not run).
    Decision Decide(const std::string& node, const NodeKey& key,
                    const std::vector<std::string>& sources_ran) const;
    /// A node ran: its execution is kept under its key from now on, and the files it wrote are
    /// remembered as they are now. Returns the execution.
    Rule::NodeExecution* Ran(const std::string& node, NodeKey key,
                             std::unique_ptr<Rule::NodeExecution> execution);
    /// The node's results go before the run is over: it runs again next time, and as its key
    /// is unchanged then, what it gives counts as taken again for those downstream.
    void Drop(const std::string& node) { m_executions.Forget(node); }
    /// The run is over: the final reports (notes included) tell which results may be taken.
    void EndRun(const std::vector<NodeReport>& reports);
    void Clear();

    /// Each node whose results may be taken again, with its key and the files it wrote as it
    /// left them: what is stored for another process (--reuse).
    using ReusableVisit = std::function<void(const std::string& node, const NodeKey& key,
                                             const std::map<std::string, FileIdentity>& written)>;
    void ForEachReusable(const ReusableVisit& visit) const;
    /// Results stored by another process, to be taken again under `key` (each file's identity is
    /// still checked before they are): a node that succeeded without a word, as only such are
    /// stored. Without `execution` (its outputs were too large to store) the node runs again,
    /// and as its key is unchanged, what it gives counts as taken again for those downstream.
    void Restore(const std::string& node, NodeKey key, std::map<std::string, FileIdentity> written,
                 std::unique_ptr<Rule::NodeExecution> execution);

    /// The files the kept results were read from, with their identities when read, and those
    /// they wrote, as they were left.
    std::map<std::string, FileIdentity> FilesRead() const;
    std::map<std::string, FileIdentity> FilesWritten() const;

private:
    struct NodeMemory {
        NodeKey key;
        NodeReport report;
        bool reusable = false;  // set only once its report is final
        std::map<std::string, FileIdentity> written;
    };
    std::string m_settings;
    Rule::KeptExecutions m_executions;
    std::unordered_map<std::string, NodeMemory> m_nodes;
};

}  // namespace Zavrel::Runner
