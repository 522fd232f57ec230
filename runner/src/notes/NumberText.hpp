#pragma once

#include <string_view>

namespace Zavrel::Runner {

/// Whether the row selection reads a filter's value as a number: after leading white space,
/// the longest prefix that strtod reads ("12", "-0.5", "7 kg", "1e3", "inf"); a text without
/// one, or one that reads as NaN, is not a number.
bool ValueReadsAsNumber(std::string_view value);

/// The same for a cell, which the row selection trims (of any Unicode white space) first.
bool CellReadsAsNumber(std::string_view cell);

}  // namespace Zavrel::Runner
