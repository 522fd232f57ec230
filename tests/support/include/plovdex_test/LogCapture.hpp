#pragma once

#include <string>
#include <vector>
#include <zavrel/diag/Diagnostics.hpp>

namespace PlovdexTest {

/// Collects the host's log lines, exactly as written, for its lifetime; the sink that was set
/// before comes back when it goes.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const noexcept { return m_lines; }
    void Clear() noexcept { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    Zavrel::Diagnostics::LogSink m_previous;
};

}  // namespace PlovdexTest
