/*
 * Ties a pool scope to an object's lifetime: the constructor keeps the depth OpenScope returned,
 * and the destructor closes with it.
 */
#include <zavrel/rule/ObjectScope.hpp>

#include "om/ObjectPool.hpp"

namespace Zavrel::Rule {

ObjectScope::ObjectScope() : m_depth(OM::ObjectPool::Instance().OpenScope()) {}

ObjectScope::~ObjectScope() { OM::ObjectPool::Instance().CloseScope(m_depth); }

void ObjectScope::DrainRoot() { OM::ObjectPool::Instance().DrainRoot(); }

}  // namespace Zavrel::Rule
