/*
 * Makes object proxies, lists and properties, giving proxies and lists the tag of their context.
 * String, integer and entity proxies get a starting value held by the host, while other types are
 * completed by the factory registered for them. New objects are returned without a Retain, so a
 * caller that keeps one beyond the current scope must retain it.
 */
#include <zavrel/rule/Factory.hpp>

#include <string>

#include <zavrel/rule/IObjectProxyFactory.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Rule {
namespace {

// GetTag assigns a tag if the context has none yet; no context gives 0.
tag_t TagOf(const OM::Object* context) { return context != nullptr ? context->GetTag() : 0; }

}  // namespace

ObjectProxy* Factory::CreateObjectProxy(const OM::Object* context, const Identifier& type,
                                        const UString& /*property_name*/) {
    // The three host-held types are matched before the registry, so a factory registered for one
    // of them is not consulted here.
    if (type == StringObjectProxyTemplate::GetIdentifier()) {
        auto* object = new ObjectProxy(type, nullptr, TagOf(context));
        object->SetHostString(UString());
        return object;
    }
    if (type == IntegerObjectProxyTemplate::GetIdentifier()) {
        auto* object = new ObjectProxy(type, nullptr, TagOf(context));
        object->SetHostInteger(0);
        return object;
    }
    if (type == CAD::EntityObjectProxyTemplate::GetIdentifier()) {
        auto* object = new ObjectProxy(type, nullptr, TagOf(context));
        object->SetHostEntity(0, UString());
        object->SetNull(true);  // stands for no entity until given one
        return object;
    }
    // Looked up before the proxy is made, so an unregistered type throws with nothing created.
    IObjectProxyFactory* factory = FindObjectProxyFactory(type);
    if (factory == nullptr) {
        const char* name = type.GetName();
        throw PropertyError(std::string("no factory is registered for the type '") +
                            (*name != '\0' ? name : "invalid") + "'");
    }
    auto* object = new ObjectProxy(type, nullptr, TagOf(context));
    factory->AttachObjectProxy(object);
    return object;
}

CompositeObjectProxy* Factory::CreateCompositeObjectProxy(const OM::Object* context,
                                                          const Identifier& element_type,
                                                          const UString& property_name) {
    // The type given is that of the elements; the list itself starts empty.
    return new CompositeObjectProxy(element_type, TagOf(context), property_name);
}

Property* Factory::CreateProperty(const ObjectProxy* object, const UString& name) {
    return new Property(object, name, Property::Kind::String);
}

Property* Factory::CreateCompositeProperty(const ObjectProxy* object, const UString& name) {
    return new Property(object, name, Property::Kind::StringList);
}

}  // namespace Zavrel::Rule
