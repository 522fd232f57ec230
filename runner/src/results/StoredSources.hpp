#pragma once

#include <nlohmann/json.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

#include "json/JsonTextWriter.hpp"

namespace Zavrel::Runner {

// Where a stored row came from, beside its properties: "source": {"file": ..., "line": N,
// "byte": N}, the file by the name it was read under. Optional, from version 2 on.

/// Writes the key and value of a row's source, when the object is a row that has one.
void StoreRowSource(const Rule::ObjectProxy* object, JsonTextWriter& out);

/// Gives a restored row the stored source, when `stored` has one. Raises std::runtime_error
/// naming what is wrong with a source of another shape.
void RestoreRowSource(const nlohmann::ordered_json& stored, Rule::ObjectProxy* object);

}  // namespace Zavrel::Runner
