#include <zavrel/rule/ObjectPrintContext.hpp>

#include <cstdarg>
#include <cstdio>

namespace Zavrel::Rule {

void ObjectPrintContext::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed > 0) {
        const std::size_t start = m_text.size();
        m_text.resize(start + static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(m_text.data() + start, static_cast<std::size_t>(needed) + 1, format, args);
        m_text.resize(start + static_cast<std::size_t>(needed));
    }
    va_end(args);
}

void ObjectPrintContext::Print(const UString& text) { m_text.append(text.view()); }

}  // namespace Zavrel::Rule
