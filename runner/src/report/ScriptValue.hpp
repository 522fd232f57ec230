#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

#include "report/RowSources.hpp"

namespace Zavrel::Runner {

/// An object as a script reads it in --json: a text as a JSON string, an integer as a number, a
/// list as an array of its elements, and an object of a type as {"type": ..., its values}:
/// a Table its title, header and rows (each row its cells), a Row its cells and associated
/// entities, a Column its header and cells, a Table Filter its column, operator and value, XML
/// documents and nodes their text, an entity its tag and name. A table's rows and a column's
/// cells stop after `max_rows` (0: all), and the value says how many there are and how many
/// were left out. Read through the host's object interface, in a scope that reclaims the
/// temporaries; what cannot be read says so under "unreadable". With `sources`, rows read from
/// a file say where they came from: a Row under "source", a Table's shown rows under
/// "rowSources", one entry per row (null for a row made rather than read), when any has one.
nlohmann::ordered_json ScriptValue(const Rule::ObjectProxy* object, std::size_t max_rows,
                                   const SourceNames* sources = nullptr);

}  // namespace Zavrel::Runner
