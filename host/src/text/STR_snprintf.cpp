#include <cstdarg>
#include <cstdio>
#include <zavrel/text/UStringBuilder.hpp>

int STR_snprintf(char* buffer, std::size_t size, const char* format, ...) {
    if (buffer == nullptr) size = 0;
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    // An encoding error leaves the buffer unspecified; give the caller an empty text.
    if (needed < 0 && size > 0) buffer[0] = '\0';
    return needed;
}
