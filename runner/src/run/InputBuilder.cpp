/*
 * Turns one input of a node, as the graph describes it, into the host object to set on the port.
 * Build chooses between a single element, a list of plain literals and a list of objects, and
 * leaves single elements to BuildElement. On a file port, texts written in the graph are expanded
 * and then resolved, while texts from a link are only resolved against the graph's folder. An
 * object that comes through a link is not modified: when a name in it changes, a new object is
 * made.
 */
#include "run/InputBuilder.hpp"

#include <filesystem>
#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/files/Files.hpp>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>

#include "report/ObjectDescription.hpp"

namespace Zavrel::Runner {
namespace {

// True for an empty list, which Build has to allow for.
template <class T>
bool AllAre(const std::vector<InputElement>& elements) {
    for (const InputElement& e : elements) {
        if (!std::holds_alternative<T>(e)) return false;
    }
    return true;
}

}  // namespace

bool InputBuilder::IsFilePort(const std::string& port) {
    return port == Table::ReadTableNodeTemplate::GetFileInputName().view();
}

std::string InputBuilder::ResolveFileName(const std::string& name) const {
    // A name from another node is a file's name as it stands ("$HOME" and "~" included), found
    // from the graph's folder as every other name.
    if (name.empty()) return name;
    // With the directory /work/g, "../d/a.csv" becomes /work/d/a.csv. The ".." is removed from the
    // text alone, without looking at links on disk. An empty name was returned above, as joining
    // it would give the folder itself.
    const std::filesystem::path path(name);
    if (path.is_absolute() || m_graph.directory.empty()) return name;
    return (m_graph.directory / path).lexically_normal().string();
}

std::string InputBuilder::ResolveLiteralFileName(const std::string& written) const {
    // Expanded here rather than by the node: Write Table hands its name on as it is, so a
    // reference would otherwise name a file of that very name.
    const Files::ExpandedName expanded = Files::ExpandWrittenName(written, m_graph.variables);
    // A name that cannot be expanded is handed on as written, not even resolved against the
    // folder.
    if (expanded.problem != Files::NameProblem::None) return written;
    return ResolveFileName(expanded.name);
}

// Goes through nested lists by calling itself. The same pointer coming back means nothing changed,
// and the caller's loop relies on that to decide whether a list has to be rebuilt.
Rule::ObjectProxy* InputBuilder::ResolveFileObject(Rule::ObjectProxy* object) const {
    if (object == nullptr) return nullptr;
    if (const Rule::CompositeObjectProxy* list = AsList(object)) {
        std::vector<Rule::ObjectProxy*> elements;
        bool changed = false;
        for (Rule::ObjectProxy* element : list->Elements()) {
            elements.push_back(ResolveFileObject(element));
            changed = changed || elements.back() != element;
        }
        if (!changed) return object;
        // The new list keeps the element type and order of the old one, and the elements that did
        // not change are shared with it.
        Rule::CompositeObjectProxy* resolved =
            Rule::Factory::CreateCompositeObjectProxy(nullptr, list->GetIdentifier());
        resolved->Set(elements);
        return resolved;
    }
    // Whatever is not a text, or is a null one, passes through even on a file port.
    if (object->GetValueKind() != Rule::ObjectProxy::ValueKind::String || object->IsNull()) {
        return object;
    }
    const std::string name = ResolveFileName(object->GetHostString().str());
    if (name == object->GetHostString().view()) return object;
    return Rule::StringObjectProxy::CreateObjectProxy(object->GetContextTag(),
                                                      UString(std::string_view(name)));
}

Rule::ObjectProxy* InputBuilder::BuildElement(const std::string& port,
                                              const InputElement& element) const {
    if (const std::string* text = std::get_if<std::string>(&element)) {
        const std::string value = IsFilePort(port) ? ResolveLiteralFileName(*text) : *text;
        return Rule::StringObjectProxy::CreateObjectProxy(0, UString(std::string_view(value)));
    }
    if (const int* number = std::get_if<int>(&element)) {
        return Rule::IntegerObjectProxy::CreateObjectProxy(0, *number);
    }
    if (const EntityRef* ref = std::get_if<EntityRef>(&element)) {
        unsigned int tag = ref->tag;
        // The name decides over the tag: a declared entity of that name replaces ref->tag, the
        // last one if several match. Without a name, or without a match, the tag stands.
        for (const EntitySpec& entity : m_graph.entities) {
            if (!ref->name.empty() && entity.name == ref->name) tag = entity.tag;
        }
        return CAD::IEntityObjectProxy::Find(tag);
    }
    // A link is the one alternative left here; std::get throws if the element holds another type.
    Rule::ObjectProxy* linked = m_resolve(std::get<Link>(element));
    return IsFilePort(port) ? ResolveFileObject(linked) : linked;
}

Rule::ObjectProxy* InputBuilder::Build(const NodeInput& input) const {
    const std::vector<InputElement>& elements = input.value.elements;
    // An input that is not a list must have an element, as front() on an empty vector is
    // undefined.
    if (!input.value.is_list) return BuildElement(input.port, elements.front());

    // Lists of plain literals are made the way the host makes them.
    if (!elements.empty() && AllAre<int>(elements)) {
        Rule::IntVector values;
        for (const InputElement& e : elements) values.push_back(std::get<int>(e));
        return Rule::IntegerObjectProxy::CreateObjectProxy(0, values);
    }
    // An empty list also ends here and becomes an empty list of strings, because the integer case
    // above asks for at least one element.
    if (AllAre<std::string>(elements)) {
        UStringVector values;
        for (const InputElement& e : elements) {
            const std::string& text = std::get<std::string>(e);
            values.emplace_back(
                std::string_view(IsFilePort(input.port) ? ResolveLiteralFileName(text) : text));
        }
        return Rule::StringObjectProxy::CreateObjectProxy(0, values);
    }
    std::vector<Rule::ObjectProxy*> objects;
    for (const InputElement& e : elements) {
        // Elements that give no object are dropped, so the list can be shorter than what was
        // written.
        if (Rule::ObjectProxy* object = BuildElement(input.port, e)) objects.push_back(object);
    }
    // The element type when all agree, else none (a list of mixed types).
    Rule::Identifier type = objects.empty() ? Rule::Identifier() : objects.front()->GetIdentifier();
    for (const Rule::ObjectProxy* object : objects) {
        if (!(object->GetIdentifier() == type)) type = Rule::Identifier();
    }
    Rule::CompositeObjectProxy* list = Rule::Factory::CreateCompositeObjectProxy(nullptr, type);
    list->Set(objects);
    return list;
}

}  // namespace Zavrel::Runner
