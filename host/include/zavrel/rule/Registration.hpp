#pragma once

#include <string>
#include <vector>

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/INodeLogic.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>
#include <zavrel/rule/Identifier.hpp>

namespace Zavrel::Rule {

/// Registers a node logic for a node kind for as long as the registrar lives; the host owns the
/// logic and deletes it when the registrar goes.
class ZAVREL_HOST_API NodeLogicRegistrar {
public:
    NodeLogicRegistrar(const Identifier& kind, INodeLogic* logic);
    ~NodeLogicRegistrar();
    NodeLogicRegistrar(const NodeLogicRegistrar&) = delete;
    NodeLogicRegistrar& operator=(const NodeLogicRegistrar&) = delete;

private:
    Identifier m_kind;
};

/// The node logic registered for a kind, or null.
ZAVREL_HOST_API INodeLogic* FindNodeLogic(const Identifier& kind) noexcept;

/// Registers an object type's factory for as long as the registrant lives.
class ZAVREL_HOST_API ObjectProxyFactoryRegistrant {
public:
    template <class ConcreteFactory>
    explicit ObjectProxyFactoryRegistrant(ConcreteFactory* factory)
        : ObjectProxyFactoryRegistrant(factory, [](IObjectProxyFactory* f) {
              // Factories have no virtual destructor: delete through the concrete type.
              delete static_cast<ConcreteFactory*>(f);
          }) {}
    ~ObjectProxyFactoryRegistrant();
    ObjectProxyFactoryRegistrant(const ObjectProxyFactoryRegistrant&) = delete;
    ObjectProxyFactoryRegistrant& operator=(const ObjectProxyFactoryRegistrant&) = delete;

private:
    using Deleter = void (*)(IObjectProxyFactory*);
    ObjectProxyFactoryRegistrant(IObjectProxyFactory* factory, Deleter deleter);
    IObjectProxyFactory* m_factory;
    Deleter m_deleter;
};

/// Every registration and its undoing, in order ("+factory Table", "-logic ReadTable",
/// "+l10n libplovdex", "+initializer", "-initializer"), so start-up order can be checked.
ZAVREL_HOST_API const std::vector<std::string>& RegistrationJournal() noexcept;
ZAVREL_HOST_API void ClearRegistrationJournal() noexcept;

}  // namespace Zavrel::Rule
