#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <zavrel/HostApi.hpp>

/// The host's checking level. At 1 or more nodes write their failure log lines; when non-zero,
/// assertions are tested. Host-defined global state, set per run (the runner's --checking-level).
extern ZAVREL_HOST_API int MACH__checking_level;

/// Writes one line to the host's log (printf-style); the sink is stderr unless replaced.
ZAVREL_HOST_API void ERROR_lprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Reports a failed assertion to the log and raises Zavrel::AssertionFailure to the caller.
[[noreturn]] ZAVREL_HOST_API void ERROR_assertion_failed(const char* expression, const char* file,
                                                          int line);

/// Tests `expr` while the checking level is non-zero; a false result is reported through
/// ERROR_assertion_failed. With the checking level at 0 nothing is evaluated.
#define ZAVREL_ASSERT(expr)                                             \
    do {                                                                \
        if (MACH__checking_level != 0 && !(expr)) {                     \
            ERROR_assertion_failed(#expr, __FILE__, __LINE__);          \
        }                                                               \
    } while (false)

namespace Zavrel {

/// What a failed assertion raises.
class ZAVREL_HOST_API AssertionFailure : public std::logic_error {
public:
    AssertionFailure(std::string expression, std::string file, int line);
    const std::string& Expression() const noexcept { return m_expression; }
    const std::string& File() const noexcept { return m_file; }
    int Line() const noexcept { return m_line; }

private:
    std::string m_expression;
    std::string m_file;
    int m_line;
};

namespace Diagnostics {

/// Receives every log line, without a trailing line feed removed: exactly what was written.
using LogSink = std::function<void(std::string_view)>;

/// Replaces the log sink and returns the previous one; an empty sink restores stderr.
ZAVREL_HOST_API LogSink SetLogSink(LogSink sink);

/// Log lines held back instead of written: what a thread wrote while a LogHolding lasted.
class ZAVREL_HOST_API HeldLog {
public:
    /// Writes the held lines to the log in the order they came, and forgets them.
    void PassOn();

private:
    friend void Emit(std::string text);
    std::vector<std::string> m_lines;
};

/// While it lasts, the log lines its thread writes go into `held` rather than to the log, so
/// that work done side by side can pass its lines on in the order it would have written them
/// one after the other. Holdings nest on a thread; the inner one takes the lines.
class ZAVREL_HOST_API LogHolding {
public:
    explicit LogHolding(HeldLog& held) noexcept;
    ~LogHolding();
    LogHolding(const LogHolding&) = delete;
    LogHolding& operator=(const LogHolding&) = delete;

private:
    HeldLog* m_outer;
};

/// Sets the checking level for the scope of the object and restores it afterwards.
class ZAVREL_HOST_API CheckingLevelScope {
public:
    explicit CheckingLevelScope(int level);
    ~CheckingLevelScope();
    CheckingLevelScope(const CheckingLevelScope&) = delete;
    CheckingLevelScope& operator=(const CheckingLevelScope&) = delete;

private:
    int m_previous;
};

}  // namespace Diagnostics
}  // namespace Zavrel
