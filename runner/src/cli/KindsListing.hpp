#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace Zavrel::Runner {

/// Every node kind of the host's templates with its ports (direction, kind of value, element
/// types, required), then every object type with its properties: what --kinds shows. Given a
/// kind's name, that kind alone; nothing when no kind has that name.
std::optional<std::string> FormatKinds(const std::string& only = "");

/// The same as JSON, for --kinds --json: {"kinds": [{"name", "title", "ports": [{"name",
/// "direction": "in" or "out", "value", "required"}]}], "operators": [{"name", "symbol",
/// "selects"}], "types": [{"name", "title", "properties"}]}; with a kind's name, "kinds" holds
/// that kind alone.
std::optional<nlohmann::ordered_json> KindsJson(const std::string& only = "");

/// The problem of a kind's name that --kinds does not know, with the names it knows.
std::string UnknownKindProblem(const std::string& name);

}  // namespace Zavrel::Runner
