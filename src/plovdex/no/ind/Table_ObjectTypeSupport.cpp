/*
 * Creates typed list objects for a context given by tag, and narrows a child object to a list
 * after checking its class.
 */
#include <plovdex/no/ind/Table_ObjectTypeSupport.hpp>
#include <zavrel/om/Object.hpp>
#include <zavrel/rule/Factory.hpp>

namespace Zavrel::Table {

Rule::CompositeObjectProxy* NewObjectList(unsigned int context_tag, const Rule::Identifier& type) {
    // Tag 0 is never looked up.
    const OM::Object* context =
        context_tag != 0 ? OM::TagToTypedPointer(context_tag, OM::Object::ThisClassId) : nullptr;
    return Rule::Factory::CreateCompositeObjectProxy(context, type);
}

Rule::CompositeObjectProxy* AsObjectList(Rule::ObjectProxy* child) {
    OM_assert_ptr_class(child, Rule::CompositeObjectProxy::ThisClassId);
    // Null is tested before IsKindOf, which would otherwise be called through it.
    if (child == nullptr || !child->IsKindOf(Rule::CompositeObjectProxy::ThisClassId)) {
        return nullptr;
    }
    return static_cast<Rule::CompositeObjectProxy*>(child);
}

}  // namespace Zavrel::Table
