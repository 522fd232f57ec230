#include "AppendFormatted.hpp"

#include <cstdio>

namespace Zavrel::Text {

int AppendFormatted(std::string& text, const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed > 0) {
        const std::size_t start = text.size();
        const std::size_t length = static_cast<std::size_t>(needed);
        // vsnprintf writes its terminating NUL too: room for it, then cut it off.
        text.resize(start + length + 1);
        std::vsnprintf(text.data() + start, length + 1, format, args);
        text.resize(start + length);
    }
    return needed;
}

}  // namespace Zavrel::Text
