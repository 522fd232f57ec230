#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <zavrel/files/ReadFacts.hpp>

#include "run/FileIdentity.hpp"

namespace Zavrel::Runner {

/// Asks the host for the facts of a Read Table's reading of its file, so that the notes learn
/// what the reader saw without reading the file again. Watches one reading: the first of the
/// file it was made for (told by device and inode).
class TableReadWatch final : public Files::ReadFactsWatcher, public Files::ReadFactsWatch {
public:
    /// `glanced`: names of columns whose cells the reading glances at (Files::ColumnGlance),
    /// each found as Apply Filter finds a column.
    TableReadWatch(const FileIdentity& identity, char separator, bool all_suspects,
                   std::vector<std::string> glanced) noexcept
        : m_identity(identity),
          m_separator(separator),
          m_all_suspects(all_suspects),
          m_glanced(std::move(glanced)) {}

    Files::ReadFactsWatch* Watch(const struct stat& file,
                                 Files::ReadFactsWish& wish) noexcept override;
    void Ended(int status, Files::ReadFacts facts) noexcept override;

    /// The facts, when a reading was watched to the end of the file; else nothing. Called once
    /// the reading is over.
    std::optional<Files::ReadFacts> Finish();

private:
    FileIdentity m_identity;
    char m_separator;
    bool m_all_suspects;
    std::vector<std::string> m_glanced;
    bool m_claimed = false;
    std::optional<Files::ReadFacts> m_facts;  // of a reading that reached the end
};

}  // namespace Zavrel::Runner
