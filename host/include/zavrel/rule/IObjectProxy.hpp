#pragma once

#include <cstddef>
#include <vector>

#include <zavrel/HostApi.hpp>
#include <zavrel/om/Object.hpp>
#include <zavrel/rule/Identifier.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Rule {

class ObjectProxy;
class ObjectPrintContext;
class OrvoObjectProxy;
class Property;

/// The implementation of an object type, as a plug-in supplies it. The host owns every
/// implementation through the ObjectProxy that stands for it and destroys it through the
/// virtual destructor. The virtual operations stand in the host's dispatch order.
class ZAVREL_HOST_API IObjectProxy {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    virtual ~IObjectProxy();

    /// The named property of `object`, made for the caller, or null.
    virtual Property* GetProperty(ObjectProxy* object, const UString& name) const;
    /// The named child list of `object`, made anew, or null.
    virtual ObjectProxy* GetChildObjectProxy(ObjectProxy* object, const UString& name) const;
    virtual UString GetUniqueName() const;

    // The host's operations; object types override the ones they need.
    virtual UString GetUserName() const;
    virtual UString GetIcon() const;
    virtual bool PrepareForSave(ObjectProxy* object);
    /// Prints `object` into the context; the host's version prints its name.
    virtual bool PrintDetails(const ObjectProxy* object, ObjectPrintContext* context) const;
    /// A one-line description; the host's version is the empty text.
    virtual UString GetConciseDescription(const ObjectProxy* object) const;
    virtual bool GeneratePreview(ObjectProxy* object);
    virtual bool RemovePreview(ObjectProxy* object);
    virtual bool Highlight(ObjectProxy* object);
    virtual bool UnHighlight(ObjectProxy* object);
    virtual void OnDelete(ObjectProxy* object);
    /// Lists `object` in the information window; the host's version lists nothing.
    virtual bool ListInfo(const ObjectProxy* object) const;
    virtual void Reset();
    virtual UString GetTooltipMessage(const ObjectProxy* object) const;
    virtual UString GetTooltipName(const ObjectProxy* object) const;
    virtual UString GetPluralName() const;
    virtual bool IsSimilar(const ObjectProxy* a, const ObjectProxy* b) const;
    virtual bool IsValid(const ObjectProxy* object) const;
    virtual void GetPropertiesToUpdate(std::vector<UString>& names) const;

    /// The named property of `object` for a reader of the first `bytes` bytes of its text
    /// only. A type whose texts can be long may answer a text property with a start of it
    /// longer than `bytes` bytes (cut anywhere) instead of all of it; the host cuts it to
    /// what was asked for. The host's version is GetProperty.
    virtual Property* GetPropertyStart(ObjectProxy* object, const UString& name,
                                       std::size_t bytes) const;
    /// The named child list of `object` for a reader of its first `count` elements only. A
    /// type whose lists can be long may answer with a new list of those first elements (all,
    /// when there are fewer) instead of all of them. The host's version is GetChildObjectProxy.
    virtual ObjectProxy* GetChildObjectProxyStart(ObjectProxy* object, const UString& name,
                                                  std::size_t count) const;

    /// Refills the value from the host object's properties.
    virtual void OnCreateObjectProxy(ObjectProxy* object) = 0;
    /// Refills the value from the host object with this tag.
    virtual void OnCreateObjectProxy(unsigned int tag) = 0;

    // The host's creation operations (OrvoObjectProxy implements them).
    virtual void OnAttachObjectProxy(ObjectProxy* object) = 0;
    virtual Property* ProcessCreateTag(ObjectProxy* object) = 0;
    virtual ObjectProxy* OnCreateWithTag(const Identifier& type, unsigned int tag) = 0;
    virtual ObjectProxy* OnCreate(const Identifier& type, unsigned int context_tag) = 0;
    virtual ObjectProxy* OnCreateWithOMObject(const Identifier& type, OM::Object* object) = 0;
    virtual ObjectProxy* OnCreateWithOMObjectInterface(const Identifier& type,
                                                       void* object_interface) = 0;
    virtual void* GetApplicationInterface() = 0;

private:
    friend class OrvoObjectProxy;
    /// A tag of the type's own for `object`, or 0 to let the host's tag stand.
    virtual unsigned int CreateTag(ObjectProxy* object) const = 0;
};

}  // namespace Zavrel::Rule
