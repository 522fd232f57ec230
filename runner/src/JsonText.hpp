#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "GraphError.hpp"

namespace Zavrel::Runner {

/// Parses JSON keeping the order of object keys; on malformed text, fills `error` with the line,
/// the column and what the parser expected.
std::optional<nlohmann::ordered_json> ParseJson(const std::string& text, const std::string& file,
                                                GraphError& error);

/// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace Zavrel::Runner
