#pragma once

#include <string>
#include <vector>

#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// Writes the suspect rows of a run's Read Tables to `path` (--rejects) through the runner's
/// file writer: as CSV, or as JSON lines when the name ends in ".jsonl". False, with `error`
/// for the user, when the file could not be written.
bool WriteRejectsFile(const std::string& path, const std::vector<RejectedRow>& rows,
                      std::string& error);

}  // namespace Zavrel::Runner
