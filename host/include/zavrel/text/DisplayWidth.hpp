#pragma once

#include <cstddef>
#include <string_view>
#include <zavrel/HostApi.hpp>

namespace Zavrel::Text {

/// The columns a UTF-8 text takes on a terminal, by Unicode's character properties: wide and
/// fullwidth characters (East Asian Width W and F: CJK, Hangul syllables, most emoji) take two;
/// combining and enclosing marks, format and control characters, default-ignorable code points
/// (zero-width space and joiners, variation selectors) and conjoining Hangul vowels and final
/// consonants take none; every other character, ambiguous ones included, takes one. A byte
/// that is not UTF-8 counts as the one replacement character it is shown as.
ZAVREL_HOST_API std::size_t DisplayWidth(std::string_view utf8) noexcept;

}  // namespace Zavrel::Text
