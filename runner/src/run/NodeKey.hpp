#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>
#include <zavrel/rule/NodeExecution.hpp>

#include "graph/GraphModel.hpp"
#include "run/FileIdentity.hpp"

namespace Zavrel::Runner {

/// What a node's results are computed from, so that a node whose key is unchanged may keep the
/// results it made: its kind, what stands on each input (literals as written and file names as
/// resolved; a link by the key of the node it comes from), and the identity of each file it
/// reads. The parts are kept to say which of them changed.
struct NodeKey {
    std::string digest;  // of everything below
    std::string kind;
    std::map<std::string, std::string> inputs;  // port -> digest of what stands on it
    std::map<std::string, FileIdentity> reads;  // the files it reads, by name as opened
    std::vector<std::string> writes;            // the files it writes, by name as opened
    bool takes_loaded = false;                  // takes results brought back from a file (--load)
};

/// The key of a node of the run, a link's source known by its key (null: not a node of the
/// graph). `settings`: what else of the run the results depend on (the checking level).
using SourceKey = std::function<const std::string*(const std::string& node)>;
NodeKey MakeNodeKey(const NodeSpec& node, const Rule::NodeExecution& execution,
                    const SourceKey& source_key, const std::string& settings);

/// The ports and files in which two keys of one node differ, in words: why the node runs again.
std::vector<std::string> KeyChanges(const NodeKey& before, const NodeKey& now);

}  // namespace Zavrel::Runner
