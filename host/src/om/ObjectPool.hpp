#pragma once

// The host's bookkeeping of objects: the stack of reclamation scopes and the tag table.
// Host-internal; Object names this class its friend so that only the host destroys objects.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include <zavrel/om/Object.hpp>

namespace Zavrel::OM {

class ObjectPool {
public:
    static ObjectPool& Instance() noexcept;

    // ---- lifetime
    /// Lists a new object in the innermost scope.
    void Adopt(Object* object) {
        m_current->push_back(object);
        object->m_pooled = true;
        ++m_live;
    }
    /// Forgets a destroyed object: its tag and, if it is still listed, its scope entry.
    void Forget(Object* object) noexcept;
    /// Destroys `object` now unless something retained it (a temporary its creator is done
    /// with, such as a property read once).
    static void Discard(const Object* object) noexcept;

    /// Opens a scope; returns its depth, which closing checks.
    std::size_t OpenScope();
    /// Closes the scope at `depth` (and any left open inside it), destroying its objects that
    /// nothing retained.
    void CloseScope(std::size_t depth) noexcept;
    void DrainRoot() noexcept;

    std::size_t LiveCount() const noexcept { return m_live; }

    // ---- tags
    tag_t AssignTag(const Object* object);
    /// Gives `object` (which has no tag yet) the tag `tag` if no one holds it.
    bool TryAssignTag(const Object* object, tag_t tag);
    bool IsTagTaken(tag_t tag) const noexcept { return m_tags.find(tag) != m_tags.end(); }
    Object* Find(tag_t tag) const noexcept {
        auto it = m_tags.find(tag);
        return it == m_tags.end() ? nullptr : it->second;
    }

private:
    ObjectPool();
    void Unlist(const Object* object) noexcept;
    static void Reclaim(std::vector<Object*>& objects) noexcept;
    void ReclaimSlot(std::size_t slot) noexcept;

    // m_scopes[0] is the root scope; m_scopes[1 .. m_depth) the open ones. Vectors beyond the
    // depth are kept for their capacity, so opening a scope allocates nothing in steady state.
    std::vector<std::vector<Object*>> m_scopes;
    std::size_t m_depth = 1;
    std::vector<Object*>* m_current = nullptr;
    std::unordered_map<tag_t, Object*> m_tags;
    tag_t m_next_tag = 1;
    std::size_t m_live = 0;
};

}  // namespace Zavrel::OM
