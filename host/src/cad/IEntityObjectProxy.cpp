/*
 * Keeps a registry of design entities by tag and converts between lists of tags and lists of
 * entity proxies. Declare enters an entity, and the registry holds a reference to it until
 * ClearAll. List building looks each tag up through Find, so an entity has to be declared before a
 * list can hold it rather than a null placeholder.
 */
#include <zavrel/cad/IEntityObjectProxy.hpp>

#include <map>
#include <stdexcept>
#include <string>

#include <zavrel/rule/OrvoObjectProxy.hpp>
#include <zavrel/rule/Templates.hpp>

#include "om/ObjectPool.hpp"

namespace Zavrel::CAD {
namespace {

// The declared entities by tag; each is retained for as long as it is declared.
std::map<tag_t, Rule::ObjectProxy*>& Declared() {
    static auto* declared = new std::map<tag_t, Rule::ObjectProxy*>();  // outlives plug-ins
    return *declared;
}

Rule::ObjectProxy* NewEntityObject(unsigned int context_tag, tag_t entity_tag, UString name) {
    auto* object =
        new Rule::ObjectProxy(EntityObjectProxyTemplate::GetIdentifier(), nullptr, context_tag);
    object->SetHostEntity(entity_tag, std::move(name));
    return object;
}

}  // namespace

Rule::CompositeObjectProxy* IEntityObjectProxy::CreateCompositeObjectProxy(
    unsigned int context_tag, const Rule::TagVector& tags) {
    auto* list = new Rule::CompositeObjectProxy(EntityObjectProxyTemplate::GetIdentifier(),
                                                context_tag, UString());
    for (unsigned int tag : tags) {
        // With only 5 declared, the tags 5, 9, 9 give the declared entity and two separate
        // placeholders for 9; these are not entered in the registry, so Find(9) still gives null.
        Rule::ObjectProxy* entity = Find(tag);
        if (entity == nullptr) {
            // Keeps the tag it stands for, so reading the list back loses nothing.
            entity = NewEntityObject(context_tag, tag, UString());
            entity->SetNull(true);
        }
        list->Append(entity);
    }
    return list;
}

Rule::TagVector IEntityObjectProxy::GetEntityTags(const Rule::CompositeObjectProxy* list) {
    Rule::TagVector tags;
    // A null list reads as an empty one.
    if (list == nullptr) return tags;
    tags.reserve(list->Count());
    for (const Rule::ObjectProxy* object : list->Elements()) {
        tags.push_back(Rule::OrvoObjectProxy::GetPopulatedTag(object));
    }
    return tags;
}

Rule::ObjectProxy* IEntityObjectProxy::Declare(unsigned int tag, const UString& name) {
    if (tag == 0) throw std::invalid_argument("a design entity cannot have the tag 0");
    OM::ObjectPool& pool = OM::ObjectPool::Instance();
    // Both refusals come before the proxy is created, so a rejected tag leaves the registry
    // unchanged.
    if (pool.IsTagTaken(tag)) {
        throw std::invalid_argument("the tag " + std::to_string(tag) + " is taken");
    }
    Rule::ObjectProxy* entity = NewEntityObject(0, tag, name);
    pool.TryAssignTag(entity, tag);
    // This reference belongs to the registry; ClearAll gives it back.
    entity->Retain();
    Declared().emplace(tag, entity);
    return entity;
}

// The result is borrowed: no reference is added for the caller.
Rule::ObjectProxy* IEntityObjectProxy::Find(unsigned int tag) noexcept {
    const auto& declared = Declared();
    auto it = declared.find(tag);
    return it == declared.end() ? nullptr : it->second;
}

void IEntityObjectProxy::ClearAll() {
    std::map<tag_t, Rule::ObjectProxy*> declared;
    // Emptying the registry before the first release means that Find no longer hands out an entity
    // that is about to be released.
    declared.swap(Declared());
    for (auto& [tag, entity] : declared) entity->Release();
}

}  // namespace Zavrel::CAD
