#pragma once

#include <zavrel/HostApi.hpp>
#include <zavrel/om/Object.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/Identifier.hpp>
#include <zavrel/rule/Property.hpp>

namespace Zavrel::Rule {

/// The host's object factory.
class ZAVREL_HOST_API Factory {
public:
    /// A new object of a type for a context object (or none). Host value types (String,
    /// Integer) start empty; a plug-in type gets a fresh implementation from its registered
    /// factory. Raises PropertyError for a type no one has registered.
    static ObjectProxy* CreateObjectProxy(const OM::Object* context, const Identifier& type,
                                          const UString& property_name = UString());
    /// A new empty list for elements of `element_type`, for a context object (or none); a child
    /// list names the property it answers for.
    static CompositeObjectProxy* CreateCompositeObjectProxy(
        const OM::Object* context, const Identifier& element_type,
        const UString& property_name = UString());
    /// A new simple (text) property of `object`.
    static Property* CreateProperty(const ObjectProxy* object, const UString& name);
    /// A new composite (list of texts) property of `object`.
    static Property* CreateCompositeProperty(const ObjectProxy* object, const UString& name);
};

}  // namespace Zavrel::Rule
