/*
 * Creates object proxies that carry this implementation and works out which tag stands for a
 * proxy. Every OnCreate variant hands this to a new proxy, except when OnCreateWithTag finds a
 * live one to reuse. With nothing to attach to, the implementation deletes itself, so it must be
 * allocated with new and must not be used after such a call. ProcessCreateTag is the link to
 * properties: it wraps a proxy's tag in an unsigned property.
 */
#include <zavrel/rule/OrvoObjectProxy.hpp>

#include <zavrel/rule/ObjectProxy.hpp>
#include <zavrel/rule/Property.hpp>
#include <zavrel/rule/Templates.hpp>

#include "om/ObjectPool.hpp"

namespace Zavrel::Rule {

void OrvoObjectProxy::OnAttachObjectProxy(ObjectProxy* object) {
    if (object == nullptr) {
        delete this;  // nobody to own this implementation
        return;
    }
    object->AttachImplementation(this);
}

namespace {

// The name of the type's Identifier property (every type has one).
UString IdentifierPropertyName(const ObjectProxy* object) {
    if (object != nullptr) {
        if (const ObjectTypeTemplate* type = Templates::FindObjectType(object->GetIdentifier())) {
            for (const PropertyTemplate& property : type->properties) {
                if (property.kind == PropertyKind::Identifier) return property.name;
            }
        }
    }
    // Reached for a null object, a type the registry lacks or a type listing no such property; the
    // string type's name then serves.
    return StringObjectProxyTemplate::GetIdentifierPropertyAttributeName();
}

}  // namespace

Property* OrvoObjectProxy::ProcessCreateTag(ObjectProxy* object) {
    const unsigned int own = CreateTag(object);
    auto* property =
        new Property(object, IdentifierPropertyName(object), Property::Kind::UnsignedInteger);
    // A zero from CreateTag selects the populated tag: with 0 and an entity proxy whose entity tag
    // is 7, the property holds 7.
    property->SetUnsigned(own != 0 ? own : GetPopulatedTag(object));
    return property;
}

ObjectProxy* OrvoObjectProxy::OnCreateWithTag(const Identifier& type, unsigned int tag) {
    // A tag alone is not enough for reuse: the live proxy must also have the wanted type,
    // otherwise a null proxy of that type is made below.
    if (auto* live = static_cast<ObjectProxy*>(OM::TagToTypedPointer(tag, ObjectProxy::ThisClassId));
        live != nullptr && live->GetIdentifier() == type) {
        // The live proxy is returned as it is, so this implementation has no owner; no member may
        // be touched from here on.
        delete this;
        return live;
    }
    auto* missing = new ObjectProxy(type, this, 0);
    missing->SetNull(true);
    // When no one holds the tag, the stand-in takes it, so it keeps answering for it.
    OM::ObjectPool::Instance().TryAssignTag(missing, tag);
    return missing;
}

ObjectProxy* OrvoObjectProxy::OnCreate(const Identifier& type, unsigned int context_tag) {
    return new ObjectProxy(type, this, context_tag);
}

// Only the object's tag is passed on, as the context; a null object gives context 0.
ObjectProxy* OrvoObjectProxy::OnCreateWithOMObject(const Identifier& type, OM::Object* object) {
    return OnCreate(type, object != nullptr ? object->GetTag() : 0);
}

ObjectProxy* OrvoObjectProxy::OnCreateWithOMObjectInterface(const Identifier& type, void*) {
    return OnCreate(type, 0);
}

void* OrvoObjectProxy::GetApplicationInterface() { return nullptr; }

// An entity proxy answers with the tag of its entity, any other kind with the proxy's own tag, and
// null with 0.
unsigned int OrvoObjectProxy::GetPopulatedTag(const ObjectProxy* object) {
    if (object == nullptr) return 0;
    if (object->GetValueKind() == ObjectProxy::ValueKind::Entity) return object->GetEntityTag();
    return object->GetTag();
}

}  // namespace Zavrel::Rule
