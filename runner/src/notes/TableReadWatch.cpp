/*
 * Passes the lines of the one reading it claims to the body scan, and gives out the result only
 * when that reading ended with status 0.
 */
#include "notes/TableReadWatch.hpp"

namespace Zavrel::Runner {

Files::LineBytesWatch* TableReadWatch::Watch(const struct stat& file) noexcept {
    if (m_claimed || file.st_dev != m_identity.st_dev || file.st_ino != m_identity.st_ino) {
        return nullptr;
    }
    m_claimed = true;
    return this;
}

void TableReadWatch::Lines(std::uint64_t offset, std::string_view bytes) noexcept {
    m_scan->Part(offset, bytes);
}

void TableReadWatch::Ended(int status) noexcept { m_status = status; }

std::optional<TableFileScan> TableReadWatch::Finish() {
    // An empty status differs from 0 too, so a reading that never ended gives nothing.
    if (m_status != 0) return std::nullopt;
    return m_scan->Finish(static_cast<std::uint64_t>(m_identity.st_size));
}

}  // namespace Zavrel::Runner
