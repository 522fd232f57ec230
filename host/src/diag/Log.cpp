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

void Write(std::string_view text) {
    const LogSink& sink = CurrentSink();
    if (sink) {
        sink(text);
    } else {
        WriteToStderr(text);
    }
}

// The holding of this thread's lines, if one lasts.
thread_local HeldLog* t_held = nullptr;

}  // namespace

// A line goes to the holding of its thread, if one lasts, else to the log.
void Emit(std::string text) {
    if (t_held != nullptr) {
        t_held->m_lines.push_back(std::move(text));
    } else {
        Write(text);
    }
}

void HeldLog::PassOn() {
    std::vector<std::string> lines = std::move(m_lines);
    m_lines.clear();
    for (std::string& line : lines) Emit(std::move(line));
}

LogHolding::LogHolding(HeldLog& held) noexcept : m_outer(std::exchange(t_held, &held)) {}

LogHolding::~LogHolding() { t_held = m_outer; }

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

    Zavrel::Diagnostics::Emit(std::move(text));
}
