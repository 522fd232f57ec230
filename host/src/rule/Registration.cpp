/*
 * Keeps the process-wide tables from identifier codes to node logics and object proxy factories,
 * with a journal of what was registered and removed. Registrar objects enter themselves in their
 * constructors and take entries out in their destructors, so an entry's life follows a
 * registrar's. The Find functions only read the tables and give null for an unknown code.
 */
#include <map>
#include <zavrel/rule/Registration.hpp>

#include "HostNodeLogics.hpp"
#include "RegistrationJournal.hpp"

namespace Zavrel::Rule {
namespace {

// The host's registries: one node logic per node kind, one factory per object type. The host's
// own node kinds have their logics from the start, before any plug-in registers its own.
struct Registries {
    Registries() {
        for (const auto& [kind, logic] : MakeHostNodeLogics()) logics[kind.Code()] = logic;
    }
    std::map<std::uint16_t, INodeLogic*> logics;
    std::map<std::uint16_t, IObjectProxyFactory*> factories;
    std::vector<std::string> journal;
};

Registries& TheRegistries() {
    static Registries* registries = new Registries();  // outlives every plug-in's statics
    return *registries;
}

}  // namespace

void RecordRegistration(std::string entry) { TheRegistries().journal.push_back(std::move(entry)); }

// The reference is to the live journal: later registrations show through it, and clearing empties
// it for every holder.
const std::vector<std::string>& RegistrationJournal() noexcept { return TheRegistries().journal; }
void ClearRegistrationJournal() noexcept { TheRegistries().journal.clear(); }

NodeLogicRegistrar::NodeLogicRegistrar(const Identifier& kind, INodeLogic* logic) : m_kind(kind) {
    // For a new kind, operator[] inserts a null slot, so the delete below does nothing; the
    // reference lets the same slot be refilled without a second lookup.
    INodeLogic*& slot = TheRegistries().logics[kind.Code()];
    // A second registration for a kind replaces the first; the host owns both logics.
    delete slot;
    slot = logic;
    RecordRegistration(std::string("+logic ") + kind.GetName());
}

NodeLogicRegistrar::~NodeLogicRegistrar() {
    auto& logics = TheRegistries().logics;
    if (auto it = logics.find(m_kind.Code()); it != logics.end()) {
        delete it->second;
        logics.erase(it);
    }
    RecordRegistration(std::string("-logic ") + m_kind.GetName());
}

// Uses find instead of operator[], so asking for an unknown kind leaves no null entry behind.
INodeLogic* FindNodeLogic(const Identifier& kind) noexcept {
    const auto& logics = TheRegistries().logics;
    auto it = logics.find(kind.Code());
    return it == logics.end() ? nullptr : it->second;
}

ObjectProxyFactoryRegistrant::ObjectProxyFactoryRegistrant(IObjectProxyFactory* factory,
                                                           Deleter deleter)
    : m_factory(factory), m_deleter(deleter) {
    const Identifier type = factory->GetIdentifier();
    // A second factory for a type takes over the entry without deleting the first, which its own
    // registrant still holds and deletes later.
    TheRegistries().factories[type.Code()] = factory;
    RecordRegistration(std::string("+factory ") + type.GetName());
}

ObjectProxyFactoryRegistrant::~ObjectProxyFactoryRegistrant() {
    // The type is read up front because the factory is gone once the deleter has run.
    const Identifier type = m_factory->GetIdentifier();
    auto& factories = TheRegistries().factories;
    // Erases only its own entry: if factory B replaced A for a type, destroying A's registrant
    // leaves B in the table.
    if (auto it = factories.find(type.Code()); it != factories.end() && it->second == m_factory) {
        factories.erase(it);
    }
    RecordRegistration(std::string("-factory ") + type.GetName());
    // Comes last, when the table no longer points to the factory.
    m_deleter(m_factory);
}

IObjectProxyFactory* FindObjectProxyFactory(const Identifier& type) noexcept {
    const auto& factories = TheRegistries().factories;
    auto it = factories.find(type.Code());
    return it == factories.end() ? nullptr : it->second;
}

}  // namespace Zavrel::Rule
