/*
 * Owns at most one execution per name, found again only under the key it was kept with; pointers
 * handed out last until that name is replaced, forgotten or cleared.
 */
#include <utility>
#include <zavrel/rule/KeptExecutions.hpp>

namespace Zavrel::Rule {

KeptExecutions::~KeptExecutions() { Clear(); }

NodeExecution* KeptExecutions::Find(const std::string& name, const std::string& key) const {
    const auto found = m_kept.find(name);
    // A different key is a miss, but the old entry stays until Keep replaces it or it is dropped.
    if (found == m_kept.end() || found->second.key != key) return nullptr;
    return found->second.execution.get();
}

NodeExecution* KeptExecutions::Keep(const std::string& name, std::string key,
                                    std::unique_ptr<NodeExecution> execution) {
    Entry& entry = m_kept[name];
    entry.key = std::move(key);
    // The previous execution goes only now: the new one may hold some of the same objects.
    std::swap(entry.execution, execution);
    return entry.execution.get();
}

void KeptExecutions::Forget(const std::string& name) { m_kept.erase(name); }

void KeptExecutions::KeepOnly(const std::function<bool(const std::string&)>& wanted) {
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        // Going on from what erase returns keeps the walk valid; wanted must not change this map.
        it = wanted(it->first) ? std::next(it) : m_kept.erase(it);
    }
}

void KeptExecutions::Clear() { m_kept.clear(); }

}  // namespace Zavrel::Rule
