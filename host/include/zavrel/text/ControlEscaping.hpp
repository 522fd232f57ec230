#pragma once

#include <string>
#include <string_view>
#include <zavrel/HostApi.hpp>

namespace Zavrel::Text {

/// What EscapeControls escapes besides the control characters.
enum class EscapeStyle {
    Display,  // nothing else: for people reading a text on a terminal
    Field,    // the backslash too, so that a script can tell "\t" from a tab and undo it
};

/// `text` with every control character (U+0000 to U+001F, U+007F, U+0080 to U+009F) and every
/// byte that is not part of UTF-8 written out visibly: tab, line feed, carriage return and
/// escape as \t, \n, \r and \e, any other one as \xNN, one per byte (a C1 character as its two
/// bytes). Nothing from data can then move the cursor, clear a terminal, set its title or
/// start a line of its own. Everything else, other characters of every script included, is
/// kept as it is.
ZAVREL_HOST_API std::string EscapeControls(std::string_view text,
                                           EscapeStyle style = EscapeStyle::Display);

/// Whether `text` holds a control character or a byte that is not part of UTF-8.
ZAVREL_HOST_API bool HasControls(std::string_view text) noexcept;

}  // namespace Zavrel::Text
