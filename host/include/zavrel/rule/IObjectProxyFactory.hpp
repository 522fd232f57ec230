#pragma once

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/Identifier.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Rule {

using TagVector = std::vector<unsigned int, Memory::SMAlloc<unsigned int>>;

/// How the host creates objects of a plug-in type. Factories hold no data and are never
/// deleted through this base (the registrant knows the concrete type).
class ZAVREL_HOST_API IObjectProxyFactory {
public:
    IObjectProxyFactory();

    virtual ObjectProxy* CreateObjectProxy(unsigned int tag) = 0;
    virtual CompositeObjectProxy* CreateCompositeObjectProxy(unsigned int context_tag,
                                                             const TagVector& tags) = 0;
    /// Puts a new, empty implementation of the type behind `object`.
    virtual void AttachObjectProxy(ObjectProxy* object) = 0;
    virtual Identifier GetIdentifier() = 0;
    virtual UString GetUniqueName() = 0;

protected:
    ~IObjectProxyFactory();
};

/// The factory registered for a type, or null.
ZAVREL_HOST_API IObjectProxyFactory* FindObjectProxyFactory(const Identifier& type) noexcept;

}  // namespace Zavrel::Rule
