#pragma once

#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// Reading of table files.
class PLOVDEX_API Utilities {
public:
    /// Reads a comma-separated (.csv) or tab-separated (.tsv, .tab) file: the first line gives
    /// the header names, every later line a row; no quoting, fields are not trimmed, and one
    /// trailing field that is empty or a single blank is dropped from each line. On success sets
    /// the columns (when the file has a first line) and the rows of `table`, leaving its title
    /// and cache alone. On failure leaves `table` unchanged and sets `message` to the localised
    /// reason (not for an empty file name, where `message` is left as it was).
    static bool ReadCSVTSVTable(const UString& fileName, TableObjectProxyData& table,
                                UString& message);
};

}  // namespace Zavrel::Table
