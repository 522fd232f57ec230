#pragma once

#include <cstdio>
#include <string_view>

namespace Zavrel::Runner {

/// The stream the report goes to (the standard output). A reader that went away (the other
/// end of a pipe closed, as in "plovdex-run ... | head") ends the report quietly: later writes
/// are skipped and the run goes on to write its files. Any other failure (a full disk) is kept
/// for the end of the run, which must then not pass for a clean one.
class ReportOutput {
public:
    explicit ReportOutput(std::FILE* stream) noexcept : m_stream(stream) {}

    void Write(std::string_view text);
    /// Writes out what is buffered. Returns the errno value of the first failure other than a
    /// reader gone away, or 0.
    int Finish();
    bool ReaderGone() const noexcept { return m_reader_gone; }

private:
    void Failed(int error) noexcept;

    std::FILE* m_stream;
    bool m_reader_gone = false;
    int m_error = 0;
};

}  // namespace Zavrel::Runner
