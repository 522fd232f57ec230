#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "json/JsonTextWriter.hpp"
#include "run/GraphExecutor.hpp"
#include "run/RerunMemory.hpp"

namespace Zavrel::Runner {

/// The keys of the results that may be taken again, as a results file's own field "reuse" (the
/// outputs themselves are stored as for --save): per node its key, its parts, the files it
/// read and wrote with their identities, and whether its outputs are stored (not those in
/// `left_out`, too large to be worth it).
void WriteStoredReuse(JsonTextWriter& out, const RerunMemory& memory,
                      const std::set<std::string>& left_out);

/// Gives `memory` the results a results file stored to be taken again: for each node of its
/// "reuse" field, an execution holding the node's outputs brought back (`outputs`), kept under
/// the stored key. A record of another shape is left out, and said in `problems`.
void RestoreStoredReuse(const nlohmann::ordered_json& reuse, const ExternalObjects& outputs,
                        RerunMemory& memory, std::vector<std::string>& problems);

}  // namespace Zavrel::Runner
