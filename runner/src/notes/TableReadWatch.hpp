#pragma once

#include <sys/stat.h>

#include <optional>
#include <zavrel/files/ReadFacts.hpp>

namespace Zavrel::Runner {

/// Asks the host for the facts of a Read Table's reading of its file, so that the notes learn
/// what the reader saw without reading the file again. Watches one reading: the first of the
/// file it was made for (told by device and inode).
class TableReadWatch final : public Files::ReadFactsWatcher, public Files::ReadFactsWatch {
public:
    TableReadWatch(const struct stat& identity, char separator, bool all_suspects) noexcept
        : m_identity(identity), m_separator(separator), m_all_suspects(all_suspects) {}

    Files::ReadFactsWatch* Watch(const struct stat& file,
                                 Files::ReadFactsWish& wish) noexcept override;
    void Ended(int status, Files::ReadFacts facts) noexcept override;

    /// The facts, when a reading was watched to the end of the file; else nothing. Called once
    /// the reading is over.
    std::optional<Files::ReadFacts> Finish();

private:
    struct stat m_identity;
    char m_separator;
    bool m_all_suspects;
    bool m_claimed = false;
    std::optional<Files::ReadFacts> m_facts;  // of a reading that reached the end
};

}  // namespace Zavrel::Runner
