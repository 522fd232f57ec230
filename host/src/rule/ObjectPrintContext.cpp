/*
 * Appends to the context's text, either a printf-style format with its arguments or a UString
 * taken literally.
 */
#include <cstdarg>
#include <zavrel/rule/ObjectPrintContext.hpp>

#include "../text/AppendFormatted.hpp"

namespace Zavrel::Rule {

void ObjectPrintContext::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Text::AppendFormatted(m_text, format, args);
    va_end(args);
}

void ObjectPrintContext::Print(const UString& text) { m_text.append(text.view()); }

}  // namespace Zavrel::Rule
