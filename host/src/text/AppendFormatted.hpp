#pragma once

#include <cstdarg>
#include <string>

namespace Zavrel::Text {

/// Appends the printf-style expansion of `format` with `args` to `text`. Returns what vsnprintf
/// counts: the number of bytes appended, or a negative value for an encoding error, in which
/// case `text` is left as it was. `args` is consumed.
int AppendFormatted(std::string& text, const char* format, va_list args);

}  // namespace Zavrel::Text
