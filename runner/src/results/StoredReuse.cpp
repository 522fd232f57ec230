/*
 * Carries a RerunMemory from one run to another through the "reuse" part of a results file.
 * WriteStoredReuse puts down, for each reusable node, its key, the identities of the files read
 * and written, and whether its outputs are stored too. RestoreStoredReuse reads that back, joins
 * it with the objects already loaded and hands both to the memory, so the outputs must be loaded
 * before it is called.
 */
#include "results/StoredReuse.hpp"

#include <memory>
#include <stdexcept>
#include <zavrel/rule/Templates.hpp>

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Json = nlohmann::ordered_json;

void WriteIdentities(JsonTextWriter& out, const std::map<std::string, FileIdentity>& files) {
    out.BeginObject();
    for (const auto& [file, identity] : files) {
        out.Key(file);
        out.String(identity.Text());
    }
    out.EndObject();
}

// One unreadable identity raises an exception and gives up the whole map, so a node is not
// restored with some of its files missing.
std::map<std::string, FileIdentity> ReadIdentities(const Json& stored) {
    std::map<std::string, FileIdentity> files;
    for (const auto& [file, text] : stored.items()) {
        const std::optional<FileIdentity> identity =
            FileIdentity::FromText(text.get<std::string>());
        if (!identity)
            throw std::runtime_error("the identity of " + Quoted(file) + " is unreadable");
        files[file] = *identity;
    }
    return files;
}

std::unique_ptr<Rule::NodeExecution> ExecutionHolding(const NodeKey& key,
                                                      const ExternalObjects& outputs,
                                                      const std::string& node) {
    // The record holds the kind by name, so it is looked up among the templates of this run, and a
    // name they do not have is refused.
    const Rule::NodeTemplate* kind = Rule::Templates::FindNodeKind(key.kind);
    if (!kind) throw std::runtime_error("no node kind is called " + Quoted(key.kind));
    auto execution = std::make_unique<Rule::NodeExecution>(kind->identifier);
    Rule::ObjectProxyMap objects;
    // A node with no loaded outputs gets an execution with an empty map.
    if (const auto found = outputs.find(node); found != outputs.end()) {
        for (const auto& [port, object] : found->second) {
            objects.emplace(UString(std::string_view(port)), object);
        }
    }
    execution->SetOutputs(std::move(objects));
    return execution;
}

}  // namespace

void WriteStoredReuse(JsonTextWriter& out, const RerunMemory& memory,
                      const std::set<std::string>& left_out) {
    out.BeginObject();
    memory.ForEachReusable([&](const std::string& node, const NodeKey& key,
                               const std::map<std::string, FileIdentity>& written) {
        out.Key(node);
        out.BeginObject();
        out.Key("key");
        out.String(key.digest);
        out.Key("kind");
        out.String(key.kind);
        out.Key("inputs");
        out.BeginObject();
        for (const auto& [port, part] : key.inputs) {
            out.Key(port);
            out.String(part);
        }
        out.EndObject();
        out.Key("reads");
        WriteIdentities(out, key.reads);
        out.Key("writes");
        out.BeginArray();
        for (const std::string& file : key.writes) out.String(file);
        out.EndArray();
        out.Key("written");
        WriteIdentities(out, written);
        out.Key("takesLoaded");
        out.Boolean(key.takes_loaded);
        out.Key("stored");
        // False for a node whose outputs were let go of or took too much room: its key is kept,
        // but there are no outputs to load for it.
        out.Boolean(left_out.count(node) == 0);
        out.EndObject();
    });
    out.EndObject();
}

void RestoreStoredReuse(const Json& reuse, const ExternalObjects& outputs, RerunMemory& memory,
                        std::vector<std::string>& problems) {
    // Null when no loaded file had a "reuse" part, which is no problem to report.
    if (!reuse.is_object()) return;
    for (const auto& [node, stored] : reuse.items()) {
        try {
            NodeKey key;
            key.digest = stored.at("key").get<std::string>();
            key.kind = stored.at("kind").get<std::string>();
            for (const auto& [port, part] : stored.at("inputs").items()) {
                key.inputs[port] = part.get<std::string>();
            }
            key.reads = ReadIdentities(stored.at("reads"));
            key.writes = stored.at("writes").get<std::vector<std::string>>();
            key.takes_loaded = stored.at("takesLoaded").get<bool>();
            std::map<std::string, FileIdentity> written = ReadIdentities(stored.at("written"));
            // A record without the "stored" key counts as stored. For false the execution stays
            // null, and the memory gets the key and the written files without outputs.
            std::unique_ptr<Rule::NodeExecution> execution =
                stored.value("stored", true) ? ExecutionHolding(key, outputs, node) : nullptr;
            // Handed over last, when everything has been read, so a record that fails halfway does
            // not reach the memory and costs only its own node.
            memory.Restore(node, std::move(key), std::move(written), std::move(execution));
        } catch (const std::exception& e) {
            problems.push_back(Text("plovdex-run::ReuseRecordUnread",
                                    "the results of node %1 cannot be taken again: %2",
                                    {Quoted(node), e.what()}));
        }
    }
}

}  // namespace Zavrel::Runner
