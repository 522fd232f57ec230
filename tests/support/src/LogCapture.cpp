/*
 * Collects diagnostic lines while an object lives, by replacing the process-wide log sink and
 * restoring the previous one afterwards.
 */
#include <plovdex_test/LogCapture.hpp>
#include <utility>

namespace PlovdexTest {

LogCapture::LogCapture()
    : m_previous(Zavrel::Diagnostics::SetLogSink(
          [this](std::string_view line) { m_lines.emplace_back(line); })) {}

LogCapture::~LogCapture() { Zavrel::Diagnostics::SetLogSink(std::move(m_previous)); }

}  // namespace PlovdexTest
