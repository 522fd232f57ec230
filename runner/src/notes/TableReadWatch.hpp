#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <zavrel/files/LineBytesWatch.hpp>

#include "notes/TableFileScan.hpp"

namespace Zavrel::Runner {

/// Makes a table file's scan out of the lines a Read Table's reading hands out, so that the
/// file is not read a second time for its notes. Watches one reading: the first of the file it
/// was made for (told by device and inode).
class TableReadWatch final : public Files::LineBytesWatcher, public Files::LineBytesWatch {
public:
    TableReadWatch(const struct stat& identity, std::unique_ptr<TableBodyScan> scan) noexcept
        : m_identity(identity), m_scan(std::move(scan)) {}

    Files::LineBytesWatch* Watch(const struct stat& file) noexcept override;
    void Lines(std::uint64_t offset, std::string_view bytes) noexcept override;
    void Ended(int status) noexcept override;

    /// The scan, when a reading was watched to its successful end and its lines were the whole
    /// file's; else nothing. Called once the reading is over.
    std::optional<TableFileScan> Finish();

private:
    struct stat m_identity;
    std::unique_ptr<TableBodyScan> m_scan;
    bool m_claimed = false;
    std::optional<int> m_status;  // once the reading ended
};

}  // namespace Zavrel::Runner
