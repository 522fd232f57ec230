/*
 * Remembers per node the last key, report and written files, with the executions held beside them
 * under the same node names, and decides from these whether a node may skip its run. A run goes
 * through BeginRun, then Decide and, for nodes that do run, Ran, and last EndRun. Ran leaves a
 * node not reusable and only EndRun can make it so again, so a run broken off in between makes the
 * node run next time. Restore fills the same state from outside, as if a clean run had just ended.
 */
#include "run/RerunMemory.hpp"

#include <set>
#include <zavrel/rule/Templates.hpp>

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

std::string WhyNotTaken(const NodeReport& report) {
    switch (report.status) {
        case NodeStatus::Failed:
            return Text("plovdex-run::RanFailedBefore", "it failed the last time");
        case NodeStatus::NotRun:
            return Text("plovdex-run::RanNotRunBefore", "it was not run the last time");
        // A node that succeeded is asked about only when it was not reusable, which the text below
        // explains.
        case NodeStatus::Succeeded:
            break;
    }
    return Text("plovdex-run::RanSaidBefore",
                "it gave a warning, a port error, a log line or a note the last time");
}

}  // namespace

// Both stores are cut to the same ids, so a node removed from the graph and later put back counts
// as never run.
void RerunMemory::BeginRun(const Graph& graph) {
    std::set<std::string> ids;
    for (const NodeSpec& node : graph.nodes) ids.insert(node.id);
    std::erase_if(m_nodes, [&ids](const auto& entry) { return ids.count(entry.first) == 0; });
    m_executions.KeepOnly([&ids](const std::string& id) { return ids.count(id) != 0; });
}

RerunMemory::Decision RerunMemory::Decide(const std::string& node, const NodeKey& key,
                                          const std::vector<std::string>& sources_ran) const {
    // Reasons are gathered from all the checks instead of stopping at the first, so the user sees
    // each of them. With any reason, the kept execution and the report stay null.
    Decision decision;
    const auto found = m_nodes.find(node);
    if (found == m_nodes.end()) {
        decision.reasons.push_back(Text("plovdex-run::RanFirst", "it had not run before"));
        return decision;
    }
    const NodeMemory& memory = found->second;
    if (!memory.reusable) decision.reasons.push_back(WhyNotTaken(memory.report));
    if (key.takes_loaded) {
        decision.reasons.push_back(
            Text("plovdex-run::RanLoaded", "it takes results brought back from a file"));
    }
    // A source that ran again under an unchanged key leaves this node's digest as it was, because
    // a link is digested by the source's key and not by its results. Hence this separate reason.
    for (const std::string& source : sources_ran) {
        decision.reasons.push_back(
            Text("plovdex-run::RanSourceRan", "node %1 ran", {Quoted(source)}));
    }
    if (memory.key.digest != key.digest) {
        for (std::string& change : KeyChanges(memory.key, key)) {
            decision.reasons.push_back(std::move(change));
        }
    }
    // Files the node reads are covered by the digest, but those it wrote are not, so their
    // identities are taken anew and compared here.
    for (const auto& [file, identity] : memory.written) {
        if (!(FileIdentity::Of(file) == identity)) {
            decision.reasons.push_back(Text("plovdex-run::RanWrittenChanged",
                                            "the file %1 is no longer the file it wrote",
                                            {Quoted(file)}));
        }
    }
    if (!decision.reasons.empty()) return decision;
    // Looked up only once nothing else speaks against reuse, so a miss here means that storage is
    // the sole reason to run. The report is set even then. It points into this memory: EndRun
    // overwrites it, and dropping the node ends its life.
    decision.kept = m_executions.Find(node, key.digest);
    decision.report = &memory.report;
    if (!decision.kept) {
        decision.reasons.push_back(Text("plovdex-run::RanNotStored",
                                        "its results were too large to keep, so they are made "
                                        "again"));
        decision.only_not_stored = true;
    }
    return decision;
}

Rule::NodeExecution* RerunMemory::Ran(const std::string& node, NodeKey key,
                                      std::unique_ptr<Rule::NodeExecution> execution) {
    NodeMemory& memory = m_nodes[node];
    // The report held here is still that of an earlier run, so the results may not be taken until
    // EndRun has brought the new one.
    memory.reusable = false;
    memory.written.clear();
    // Must come before the key is moved away below; the digest is copied out for the same reason.
    for (const std::string& file : key.writes) memory.written[file] = FileIdentity::Of(file);
    std::string digest = key.digest;
    memory.key = std::move(key);
    return m_executions.Keep(node, std::move(digest), std::move(execution));
}

void RerunMemory::EndRun(const std::vector<NodeReport>& reports) {
    for (const NodeReport& report : reports) {
        NodeMemory& memory = m_nodes[report.id];
        memory.report = report;
        // The mark and the reasons belong to one run and would be out of date when the report is
        // shown for a later one.
        memory.report.rerun = RerunMark::Unmarked;
        memory.report.ran_because.clear();
        // Clean() does not look at notes, so they are checked apart: a node that succeeded with
        // one note is not reusable, and the next Decide gives the last text of WhyNotTaken.
        memory.reusable = report.Clean() && report.notes.empty();
        if (report.status == NodeStatus::NotRun) m_executions.Forget(report.id);
    }
}

// Visits in no fixed order and hands out references into the memory, so the visitor must not add
// or remove nodes.
void RerunMemory::ForEachReusable(const ReusableVisit& visit) const {
    for (const auto& [node, memory] : m_nodes) {
        if (memory.reusable) visit(node, memory.key, memory.written);
    }
}

void RerunMemory::Restore(const std::string& node, NodeKey key,
                          std::map<std::string, FileIdentity> written,
                          std::unique_ptr<Rule::NodeExecution> execution) {
    NodeMemory& memory = m_nodes[node];
    // Starts from an empty report: only id, kind, title and status are filled in, so outputs and
    // time stay at their defaults.
    memory.report = NodeReport();
    memory.report.id = node;
    memory.report.kind = key.kind;
    const Rule::NodeTemplate* kind = Rule::Templates::FindNodeKind(key.kind);
    // A kind that is not found among the templates is shown by its bare name.
    memory.report.title = kind ? std::string(kind->title) : key.kind;
    memory.report.status = NodeStatus::Succeeded;
    memory.written = std::move(written);
    memory.reusable = true;
    std::string digest = key.digest;
    memory.key = std::move(key);
    if (execution) {
        m_executions.Keep(node, std::move(digest), std::move(execution));
    } else {
        // Drops an execution left from before, so that Decide finds none and sets only_not_stored.
        m_executions.Forget(node);
    }
}

// The settings stay, as they belong to the memory and not to its runs.
void RerunMemory::Clear() {
    m_nodes.clear();
    m_executions.Clear();
}

std::map<std::string, FileIdentity> RerunMemory::FilesRead() const {
    std::map<std::string, FileIdentity> files;
    for (const auto& [node, memory] : m_nodes) {
        // Insert keeps the entry already there, so a file read by several nodes appears once, with
        // the identity met first.
        files.insert(memory.key.reads.begin(), memory.key.reads.end());
    }
    return files;
}

std::map<std::string, FileIdentity> RerunMemory::FilesWritten() const {
    std::map<std::string, FileIdentity> files;
    for (const auto& [node, memory] : m_nodes) {
        // Includes files of nodes that are not reusable, as they were written all the same.
        files.insert(memory.written.begin(), memory.written.end());
    }
    return files;
}

}  // namespace Zavrel::Runner
