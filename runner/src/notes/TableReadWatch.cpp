/*
 * Takes the facts of one reading of a file as the host makes it. Watch claims the reading by its
 * device and inode and fills in the wish, Ended keeps the facts when the status is 0, and Finish
 * hands them over.
 */
#include "notes/TableReadWatch.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "notes/TableFacts.hpp"

namespace Zavrel::Runner {

Files::ReadFactsWatch* TableReadWatch::Watch(const struct stat& file,
                                             Files::ReadFactsWish& wish) noexcept {
    if (m_claimed || static_cast<std::uint64_t>(file.st_dev) != m_identity.device ||
        static_cast<std::uint64_t>(file.st_ino) != m_identity.inode) {
        return nullptr;
    }
    m_claimed = true;
    wish.separator = m_separator;
    wish.all_suspects = m_all_suspects;
    if (m_glanced.empty()) return this;
    try {
        // The lambda holds a pointer to this watch, so the watch must outlive each call of it.
        wish.glance = [this](const std::vector<std::string>& header) {
            std::vector<std::size_t> columns;
            for (const std::string& name : m_glanced) {
                const std::optional<std::size_t> found =
                    FindColumn(header, name, ColumnLookup::IgnoringCaseTrimmed);
                // Two of the names can find the same column; its index is given once.
                if (found && std::find(columns.begin(), columns.end(), *found) == columns.end()) {
                    columns.push_back(*found);
                }
            }
            return columns;
        };
    } catch (...) {
        // Out of memory: the reading is watched without a glance at its columns.
    }
    return this;
}

void TableReadWatch::Ended(int status, Files::ReadFacts facts) noexcept {
    if (status == 0) m_facts = std::move(facts);
}

// The exchange empties the store, so a second call gives nothing.
std::optional<Files::ReadFacts> TableReadWatch::Finish() { return std::exchange(m_facts, {}); }

}  // namespace Zavrel::Runner
