/*
 * Makes a node's key in two steps: each input is digested by itself, then those digests go into
 * one whole with the settings, the kind, the file names and the identities of files read. A link
 * counts by its source's key, so a change upstream alters the digest of every node below it. The
 * comparison of two keys looks at the separate parts to name what differs, and falls back on the
 * whole digest when no part tells.
 */
#include "run/NodeKey.hpp"

#include <zavrel/rule/Templates.hpp>

#include "run/KeyDigest.hpp"
#include "run/PortFileNames.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

bool ReadsFiles(const Rule::NodeExecution& execution) {
    const Rule::Identifier kind = execution.GetTemplate().identifier;
    return kind == Table::ReadTableNodeTemplate::GetIdentifier() ||
           kind == Table::ReadXmlNodeTemplate::GetIdentifier();
}

bool WritesFiles(const Rule::NodeExecution& execution) {
    return execution.GetTemplate().identifier == Table::WriteTableNodeTemplate::GetIdentifier();
}

// The first letter keeps the kinds of element apart: the text 5 becomes "s5" and the number 5
// "i5", so changing one into the other changes the key.
std::string ElementField(const InputElement& element, const SourceKey& source_key,
                         bool& takes_loaded) {
    if (const std::string* text = std::get_if<std::string>(&element)) return "s" + *text;
    if (const int* number = std::get_if<int>(&element)) return "i" + std::to_string(*number);
    if (const EntityRef* entity = std::get_if<EntityRef>(&element)) {
        return "e" + entity->name + "#" + std::to_string(entity->tag);
    }
    const Link& link = std::get<Link>(element);
    const std::string* source = source_key(link.node);
    // Without a source key the link's own text stands in, which says nothing of the results behind
    // it. The flag makes RerunMemory::Decide give a reason to run even when the digest is
    // unchanged.
    if (!source) {
        takes_loaded = true;
        return "x" + link.Text();
    }
    return "l" + *source + "." + link.port;
}

}  // namespace

NodeKey MakeNodeKey(const NodeSpec& node, const Rule::NodeExecution& execution,
                    const SourceKey& source_key, const std::string& settings) {
    NodeKey key;
    key.kind = node.kind;
    for (const NodeInput& input : node.inputs) {
        KeyDigest part;
        // A list of one element and that element alone would otherwise give the same digest.
        part.Add(input.value.is_list ? "list" : "one");
        for (const InputElement& element : input.value.elements) {
            part.Add(ElementField(element, source_key, key.takes_loaded));
        }
        key.inputs[input.port] = part.Hex();
    }
    const UString file_port = Table::ReadTableNodeTemplate::GetFileInputName();
    const std::vector<std::string> files = PortFileNames(execution, file_port);
    if (ReadsFiles(execution)) {
        // The identity is taken as the key is made, so a file changed under the same name gives
        // another digest.
        for (const std::string& file : files) key.reads[file] = FileIdentity::Of(file);
    } else if (WritesFiles(execution)) {
        key.writes = files;
    }
    KeyDigest whole;
    whole.Add(settings).Add(key.kind);
    // The map yields ports in sorted order, so the order of inputs in the graph does not affect
    // the digest.
    for (const auto& [port, part] : key.inputs) whole.Add(port).Add(part);
    // Names as opened: a name written in the graph may expand to another file than before.
    whole.Add("files");
    for (const std::string& file : files) whole.Add(file);
    for (const auto& [file, identity] : key.reads) whole.Add(file).Add(identity.Text());
    key.digest = whole.Hex();
    return key;
}

std::vector<std::string> KeyChanges(const NodeKey& before, const NodeKey& now) {
    std::vector<std::string> changes;
    if (before.kind != now.kind) {
        changes.push_back(Text("plovdex-run::RanKindChanged", "its kind changed"));
    }
    // The union of both port sets, so that a port added or removed is reported too, and each port
    // once.
    std::map<std::string, bool> ports;
    for (const auto& [port, part] : before.inputs) ports[port] = true;
    for (const auto& [port, part] : now.inputs) ports[port] = true;
    for (const auto& [port, seen] : ports) {
        const auto was = before.inputs.find(port);
        const auto is = now.inputs.find(port);
        if (was == before.inputs.end() || is == now.inputs.end() || was->second != is->second) {
            changes.push_back(
                Text("plovdex-run::RanInputChanged", "its input %1 changed", {Quoted(port)}));
        }
    }
    // Only names found in both keys are compared. If the node read a.csv before and reads b.csv
    // now while its input is written the same, this loop adds nothing and the digest check below
    // gives the reason.
    for (const auto& [file, identity] : now.reads) {
        const auto was = before.reads.find(file);
        if (was != before.reads.end() && !(was->second == identity)) {
            changes.push_back(
                Text("plovdex-run::RanFileChanged", "the file %1 changed", {Quoted(file)}));
        }
    }
    if (changes.empty() && before.digest != now.digest) {
        // Nothing written in the graph changed, yet its names expand to other files.
        changes.push_back(
            Text("plovdex-run::RanNamesChanged", "the file names it takes name other files now"));
    }
    return changes;
}

}  // namespace Zavrel::Runner
