#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <zavrel/diag/Diagnostics.hpp>

#include "../text/AppendFormatted.hpp"

namespace Zavrel::Diagnostics {
namespace {

// The host's one log sink; empty means stderr. Held in a function so that log lines written
// while other libraries construct their statics find it initialised.
LogSink& CurrentSink() {
    static LogSink sink;
    return sink;
}

void WriteToStderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

LogSink SetLogSink(LogSink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

}  // namespace Zavrel::Diagnostics

void ERROR_lprintf(const char* format, ...) {
    if (format == nullptr) return;
    std::string text;
    va_list args;
    va_start(args, format);
    const int length = Zavrel::Text::AppendFormatted(text, format, args);
    va_end(args);
    if (length < 0) text = format;  // an encoding error: keep the format rather than lose the line

    const Zavrel::Diagnostics::LogSink& sink = Zavrel::Diagnostics::CurrentSink();
    if (sink) {
        sink(text);
    } else {
        Zavrel::Diagnostics::WriteToStderr(text);
    }
}
