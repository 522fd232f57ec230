#pragma once

#include <string_view>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table {

/// Reads the number at the start of a text the way the row selection compares cells: leading
/// white space is skipped and the longest prefix that strtod accepts is converted; the rest of
/// the text is ignored. Unlike std::stod it never throws: a prefix outside the range of a double
/// takes the value strtod gives (plus or minus infinity, or the underflowed value). A text
/// without such a prefix, or one that reads as NaN, is not a number, so no NaN can enter an
/// ordered index.
class NumberReader {
public:
    /// Takes note of the process's decimal separator once, for every text read afterwards.
    NumberReader() noexcept;

    /// True, with `number` set, when `text` starts with a number; false (`number` untouched)
    /// when it is not a number.
    bool Read(const UString& text, double& number) const noexcept;
    /// The same for UTF-8 bytes held elsewhere (a cell in a table's block).
    bool Read(std::string_view text, double& number) const;

private:
    bool m_decimalPointIsDot;
};

}  // namespace Zavrel::Table
