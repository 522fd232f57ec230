#include "ObjectPool.hpp"

#include <algorithm>

namespace Zavrel::OM {

ObjectPool& ObjectPool::Instance() noexcept {
    // Never destroyed: objects may outlive static destruction (a plug-in unloading late), and the
    // pool must stay valid for them.
    static ObjectPool* pool = new ObjectPool();
    return *pool;
}

ObjectPool::ObjectPool() : m_scopes(1) {
    m_scopes.front().reserve(1024);
    m_current = &m_scopes.front();
    m_tags.reserve(1024);
}

void ObjectPool::Forget(Object* object) noexcept {
    if (object->m_tag != 0) m_tags.erase(object->m_tag);
    // Only a constructor that threw after the base was built ends here still listed.
    if (object->m_pooled) Unlist(object);
    --m_live;
}

void ObjectPool::Unlist(const Object* object) noexcept {
    object->m_pooled = false;
    // A temporary is nearly always the newest entry of the innermost scope: search from there.
    for (std::size_t d = m_depth; d-- > 0;) {
        std::vector<Object*>& objects = m_scopes[d];
        for (std::size_t i = objects.size(); i-- > 0;) {
            if (objects[i] != object) continue;
            if (i + 1 == objects.size()) {
                objects.pop_back();
            } else {
                objects[i] = nullptr;  // skipped when the scope closes
            }
            return;
        }
    }
}

void ObjectPool::Discard(const Object* object) noexcept {
    if (object == nullptr) return;
    ObjectPool& pool = Instance();
    if (object->m_pooled) pool.Unlist(object);
    if (object->m_refs == 0) delete object;
}

std::size_t ObjectPool::OpenScope() {
    if (m_scopes.size() == m_depth) m_scopes.emplace_back();
    m_current = &m_scopes[m_depth];
    return m_depth++;
}

void ObjectPool::Reclaim(std::vector<Object*>& objects) noexcept {
    // Destroying an object releases what it held (a list its elements). Those still listed here
    // are only unflagged by their own turn, so every entry stays valid until it is visited.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Object* object = objects[i];
        if (object == nullptr) continue;
        object->m_pooled = false;
        if (object->m_refs == 0) delete object;
    }
    objects.clear();
}

void ObjectPool::CloseScope(std::size_t depth) noexcept {
    if (depth == 0 || depth >= m_depth) return;  // already closed with an enclosing scope
    while (m_depth > depth) {
        --m_depth;
        m_current = &m_scopes[m_depth - 1];
        ReclaimSlot(m_depth);
    }
}

void ObjectPool::DrainRoot() noexcept { ReclaimSlot(0); }

void ObjectPool::ReclaimSlot(std::size_t slot) noexcept {
    // Work on a vector of our own, so that objects made meanwhile (by destructors) and a move of
    // m_scopes cannot disturb the walk; give the capacity back afterwards.
    std::vector<Object*> objects;
    objects.swap(m_scopes[slot]);
    Reclaim(objects);
    if (m_scopes[slot].empty()) m_scopes[slot].swap(objects);
}

tag_t ObjectPool::AssignTag(const Object* object) {
    for (;;) {
        const tag_t tag = m_next_tag++;
        if (tag == 0) continue;
        if (m_tags.try_emplace(tag, const_cast<Object*>(object)).second) {
            object->m_tag = tag;
            return tag;
        }
    }
}

bool ObjectPool::TryAssignTag(const Object* object, tag_t tag) {
    if (tag == 0 || object->m_tag != 0) return false;
    if (!m_tags.try_emplace(tag, const_cast<Object*>(object)).second) return false;
    object->m_tag = tag;
    return true;
}

}  // namespace Zavrel::OM
