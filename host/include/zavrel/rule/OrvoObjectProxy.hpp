#pragma once

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/IObjectProxy.hpp>

namespace Zavrel::Rule {

/// The host's base of every plug-in object type: how an implementation comes to stand behind a
/// host object. Plug-ins call these operations directly (`OrvoObjectProxy::OnCreate(...)`).
class ZAVREL_HOST_API OrvoObjectProxy : public IObjectProxy {
public:
    /// Hands this new implementation to `object`, replacing whatever stood behind it.
    void OnAttachObjectProxy(ObjectProxy* object) override;
    /// The Identifier property of `object`: the type's own tag (CreateTag) or else the host's.
    Property* ProcessCreateTag(ObjectProxy* object) override;
    /// The host object of `type` with tag `tag`. When the tag names a live object of that type,
    /// that object is the answer and this implementation is discarded; otherwise a new object
    /// with the null flag set stands for the missing tag.
    ObjectProxy* OnCreateWithTag(const Identifier& type, unsigned int tag) override;
    /// A new host object of `type`, holding this implementation, created for `context_tag`.
    ObjectProxy* OnCreate(const Identifier& type, unsigned int context_tag) override;
    /// As OnCreate, with `object`'s tag as the context.
    ObjectProxy* OnCreateWithOMObject(const Identifier& type, OM::Object* object) override;
    /// This host has no application interfaces: as OnCreate for no context.
    ObjectProxy* OnCreateWithOMObjectInterface(const Identifier& type,
                                               void* object_interface) override;
    void* GetApplicationInterface() override;

    /// The tag of a host object (assigned on request); 0 for null. For a design entity object,
    /// the entity's tag.
    static unsigned int GetPopulatedTag(const ObjectProxy* object);
};

}  // namespace Zavrel::Rule
