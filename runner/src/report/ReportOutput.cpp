/*
 * Writes the report to a stream and skips further output after a failure, keeping a closed pipe
 * apart from real errors.
 */
#include "report/ReportOutput.hpp"

#include <cerrno>

namespace Zavrel::Runner {

void ReportOutput::Failed(int error) noexcept {
    if (error == EPIPE) {
        m_reader_gone = true;
    } else if (m_error == 0) {
        m_error = error != 0 ? error : EIO;
    }
}

void ReportOutput::Write(std::string_view text) {
    if (m_reader_gone || m_error != 0) return;
    // Cleared so that an older errno is not blamed; if it stays 0, Failed records EIO.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), m_stream) != text.size()) Failed(errno);
}

int ReportOutput::Finish() {
    if (!m_reader_gone && m_error == 0) {
        errno = 0;
        if (std::fflush(m_stream) != 0) Failed(errno);
    }
    return m_error;
}

}  // namespace Zavrel::Runner
