/*
 * Ties the life of host objects to ObjectPool: construction lists an object in the innermost
 * scope, and destruction drops its tag and any entry left. A tag is assigned on the first GetTag
 * unless the constructor fixed one. Release destroys an object at count 0 only once it is no
 * longer listed; until then the pool decides when its scope closes.
 */
#include <zavrel/om/Object.hpp>

#include <string>

#include "ObjectPool.hpp"

namespace Zavrel::OM {

const ClassId Object::ThisClassId{"OM::Object", nullptr};

Object::Object() { ObjectPool::Instance().Adopt(this); }

Object::Object(tag_t fixed_tag) {
    ObjectPool& pool = ObjectPool::Instance();
    // Both checks precede Adopt: a throw from here runs no destructor, so an entry already listed
    // would dangle.
    if (fixed_tag == 0) throw std::invalid_argument("a host object cannot have the tag 0");
    if (pool.IsTagTaken(fixed_tag)) {
        throw std::invalid_argument("the tag " + std::to_string(fixed_tag) + " is taken");
    }
    pool.Adopt(this);
    pool.TryAssignTag(this, fixed_tag);
}

Object::~Object() { ObjectPool::Instance().Forget(this); }

tag_t Object::GetTag() const {
    if (m_tag != 0) return m_tag;
    return ObjectPool::Instance().AssignTag(this);
}

bool Object::IsKindOf(const ClassId& id) const noexcept {
    for (const ClassId* c = &GetClassId(); c != nullptr; c = c->base) {
        // Identity is the address of the ClassId, not its name.
        if (c == &id) return true;
    }
    return false;
}

void Object::Release() const noexcept {
    if (m_refs == 0) {
        // An unmatched release would wrap the count and free the object twice later.
        ERROR_lprintf("+++ a host object (tag %u) was released more often than retained\n", m_tag);
        return;
    }
    // A pooled object waits for its scope even at count 0: its creator may still hand it on.
    if (--m_refs == 0 && !m_pooled) delete this;
}

Object* TagToTypedPointer(tag_t tag, const ClassId& id) {
    if (tag == 0) return nullptr;
    Object* object = ObjectPool::Instance().Find(tag);
    // A live object of another class gives null, just as an unknown tag does.
    return object != nullptr && object->IsKindOf(id) ? object : nullptr;
}

std::size_t LiveObjectCount() noexcept { return ObjectPool::Instance().LiveCount(); }

void AssertPointerClass(const Object* object, const ClassId& id, const char* expression,
                        const char* file, int line) {
    if (object == nullptr || !object->IsKindOf(id)) ERROR_assertion_failed(expression, file, line);
}

}  // namespace Zavrel::OM
