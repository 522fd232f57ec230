/*
 * Defines the property's class id, built with a pointer to OM::Object's, and the constructor that
 * stores owner, name and kind.
 */
#include <zavrel/rule/Property.hpp>

namespace Zavrel::Rule {

const OM::ClassId Property::ThisClassId{"Rule::Property", &OM::Object::ThisClassId};

Property::Property(const ObjectProxy* owner, UString name, Kind kind)
    : m_owner(owner), m_name(std::move(name)), m_kind(kind) {}

}  // namespace Zavrel::Rule
