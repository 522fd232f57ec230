#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <zavrel/files/ReadFacts.hpp>

#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// What --rejects calls a kind of suspect line (a Files::SuspectKind bit).
std::string SuspectWord(unsigned kind);

/// Where a suspect line of the file `file` stands, for a note about its `kind`: for a ragged
/// row the first cell past the header's or missing from it, for a split quote the field it
/// opens; the header's name of that column when there is one.
RowPosition PositionOf(const Files::SuspectLine& line, unsigned kind, const std::string& file,
                       const std::vector<std::string>& header);

/// The positions of the first `limit` suspect lines of a kind.
std::vector<RowPosition> PositionsOf(const Files::ReadFacts& facts, unsigned kind,
                                     const std::string& file,
                                     const std::vector<std::string>& header, std::size_t limit);

}  // namespace Zavrel::Runner
