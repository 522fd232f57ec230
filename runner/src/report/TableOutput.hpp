#pragma once

#include <optional>
#include <string>
#include <zavrel/rule/ObjectProxy.hpp>

#include "cli/CommandLine.hpp"

namespace Zavrel::Runner {

/// An output as --output writes it: as CSV or TSV the way Write Table writes a table (the
/// header, then each row, the texts joined by the separator as they are, unquoted, each line
/// ending in a line feed), as JSON the value --json gives it, every row included. `format` is
/// Csv, Tsv or Json. CSV and TSV take a Table only: anything else gives nothing, with `error`
/// saying what `label` ("node.Port") holds instead.
std::optional<std::string> TableOutputText(const std::string& label,
                                           const Rule::ObjectProxy* object, TableFormat format,
                                           std::string& error);

}  // namespace Zavrel::Runner
