#include "notes/TableReadWatch.hpp"

#include <utility>

namespace Zavrel::Runner {

Files::ReadFactsWatch* TableReadWatch::Watch(const struct stat& file,
                                             Files::ReadFactsWish& wish) noexcept {
    if (m_claimed || file.st_dev != m_identity.st_dev || file.st_ino != m_identity.st_ino) {
        return nullptr;
    }
    m_claimed = true;
    wish.separator = m_separator;
    wish.all_suspects = m_all_suspects;
    return this;
}

void TableReadWatch::Ended(int status, Files::ReadFacts facts) noexcept {
    if (status == 0) m_facts = std::move(facts);
}

std::optional<Files::ReadFacts> TableReadWatch::Finish() { return std::exchange(m_facts, {}); }

}  // namespace Zavrel::Runner
