#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "graph/GraphError.hpp"

namespace Zavrel::Runner {

/// Parses JSON keeping the order of object keys. On malformed text, fills `error` with the line,
/// the column and what the parser expected; text that is not UTF-8, nests too deep or gives a
/// key twice in one object is refused the same way, naming the place.
std::optional<nlohmann::ordered_json> ParseJson(const std::string& text, const std::string& file,
                                                GraphError& error);

}  // namespace Zavrel::Runner
