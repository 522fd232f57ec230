// The runtime registry and the template classes' getters, both made from Templates.def.

#include <zavrel/rule/Templates.hpp>

#include <array>

namespace Zavrel::Rule {
namespace {

// Turns a table code into an identifier. The getters at the end use it too, from outside this
// unnamed namespace, by its qualified name Zavrel::Rule::IdOf.
constexpr Identifier IdOf(TemplateCode code) noexcept {
    return Identifier(static_cast<std::uint16_t>(code));
}

// One array of properties and one of ports per entry, named after its template class.
#define ZAVREL_OBJECT_TYPE(ns, cls, ident, display) const PropertyTemplate cls##_properties[] = {
// One table line becomes one initializer: the name is turned into text, and kind must be spelled
// as a PropertyKind enumerator.
#define ZAVREL_PROPERTY(cls, name, kind, element) \
    {UString(#name), PropertyKind::kind, std::string_view(element)},
// Closes the array that the type's opening line began, so the table must keep a type's properties
// between its two lines. Standard C++ does not allow an empty initializer for an array of unknown
// bound, so each type needs at least one property.
#define ZAVREL_END_OBJECT_TYPE(cls) };
#define ZAVREL_NODE_KIND(ns, cls, ident, title) const PortTemplate cls##_ports[] = {
// The element text may name several types separated by '|'; PortTemplate::Accepts takes it apart.
#define ZAVREL_INPUT(cls, name, kind, element, required) \
    {UString(#name), PortDirection::Input, PortKind::kind, std::string_view(element), required},
// Output lines have no required column, so the last field is fixed to false.
#define ZAVREL_OUTPUT(cls, name, kind, element) \
    {UString(#name), PortDirection::Output, PortKind::kind, std::string_view(element), false},
#define ZAVREL_END_NODE_KIND(cls) };
#include <zavrel/rule/Templates.def>
#undef ZAVREL_OBJECT_TYPE
#undef ZAVREL_PROPERTY
#undef ZAVREL_END_OBJECT_TYPE
#undef ZAVREL_NODE_KIND
#undef ZAVREL_INPUT
#undef ZAVREL_OUTPUT
#undef ZAVREL_END_NODE_KIND

// In this second pass only an object type's opening line yields anything. It refers to the array
// from the first pass by its pasted name, so a class Foo picks up Foo_properties.
#define ZAVREL_OBJECT_TYPE(ns, cls, ident, display) \
    {IdOf(TemplateCode::ident), #ident, display, cls##_properties},
#define ZAVREL_PROPERTY(cls, name, kind, element)
#define ZAVREL_END_OBJECT_TYPE(cls)
#define ZAVREL_NODE_KIND(ns, cls, ident, title)
#define ZAVREL_INPUT(cls, name, kind, element, required)
#define ZAVREL_OUTPUT(cls, name, kind, element)
#define ZAVREL_END_NODE_KIND(cls)
// Must stay below the property arrays: its entries name them, and objects in one source file are
// initialized in order of definition.
const ObjectTypeTemplate kObjectTypes[] = {
#include <zavrel/rule/Templates.def>
};
#undef ZAVREL_OBJECT_TYPE
#undef ZAVREL_NODE_KIND
// Object types yield nothing in this third pass. The property, port and end macros are still the
// empty ones of the second pass, so only the two opening macros are redefined.
#define ZAVREL_OBJECT_TYPE(ns, cls, ident, display)
// The host's own kinds are the ones declared in its rule engine's namespace.
#define ZAVREL_NODE_KIND(ns, cls, ident, title) \
    {IdOf(TemplateCode::ident), #ident, title, cls##_ports, std::string_view(#ns) == "Rule"},
// The last field of each entry compares the namespace's spelling: an entry declared with Rule gets
// true, any other spelling gets false.
const NodeTemplate kNodeKinds[] = {
#include <zavrel/rule/Templates.def>
};
#undef ZAVREL_OBJECT_TYPE
#undef ZAVREL_PROPERTY
#undef ZAVREL_END_OBJECT_TYPE
#undef ZAVREL_NODE_KIND
#undef ZAVREL_INPUT
#undef ZAVREL_OUTPUT
#undef ZAVREL_END_NODE_KIND

// Searches front to back, so the first of two equal names wins. The result points into the table
// itself and must not be deleted; null means no match.
template <class Entry>
const Entry* FindByName(std::span<const Entry> entries, std::string_view name) noexcept {
    for (const Entry& e : entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

template <class Entry>
const Entry* FindById(std::span<const Entry> entries, Identifier id) noexcept {
    for (const Entry& e : entries) {
        if (e.identifier == id) return &e;
    }
    return nullptr;
}

}  // namespace

// Tells whether a '|'-separated list holds the type name. Whole names are compared, so "A|BC"
// accepts "A" and "BC" but not "B"; an empty list accepts every type.
bool PortTemplate::Accepts(std::string_view type_name) const noexcept {
    if (element_types.empty()) return true;
    std::string_view rest = element_types;
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        // At the last name bar is npos, and substr then takes all that remains.
        if (rest.substr(0, bar) == type_name) return true;
        if (bar == std::string_view::npos) break;
        // Drops the name and its bar: "A|BC" becomes "BC". After a trailing bar nothing remains
        // and the loop ends.
        rest.remove_prefix(bar + 1);
    }
    return false;
}

const PropertyTemplate* ObjectTypeTemplate::FindProperty(const UString& wanted) const noexcept {
    for (const PropertyTemplate& p : properties) {
        if (p.name == wanted) return &p;
    }
    return nullptr;
}

// Inputs and outputs share one list, so a name used on both sides finds whichever port the table
// lists first; the caller has to check the direction. Null means the kind has no such port.
const PortTemplate* NodeTemplate::FindPort(const UString& wanted) const noexcept {
    for (const PortTemplate& p : ports) {
        if (p.name == wanted) return &p;
    }
    return nullptr;
}

std::span<const ObjectTypeTemplate> Templates::ObjectTypes() { return kObjectTypes; }
std::span<const NodeTemplate> Templates::NodeKinds() { return kNodeKinds; }

const ObjectTypeTemplate* Templates::FindObjectType(Identifier id) noexcept {
    // The entry type is spelled out because an array argument does not let the compiler deduce it
    // through std::span.
    return FindById<ObjectTypeTemplate>(kObjectTypes, id);
}
const ObjectTypeTemplate* Templates::FindObjectType(std::string_view name) noexcept {
    return FindByName<ObjectTypeTemplate>(kObjectTypes, name);
}
const NodeTemplate* Templates::FindNodeKind(Identifier id) noexcept {
    return FindById<NodeTemplate>(kNodeKinds, id);
}
const NodeTemplate* Templates::FindNodeKind(std::string_view name) noexcept {
    return FindByName<NodeTemplate>(kNodeKinds, name);
}

// Asks the object types before the node kinds, so a code present in both would get the type's
// name. An unknown identifier gives an empty text instead of null, which lets callers append the
// result to a string directly.
const char* Identifier::GetName() const noexcept {
    // The name was made from a macro argument turned into a literal, so its data ends in a zero
    // and can serve as a C string.
    if (const ObjectTypeTemplate* t = Templates::FindObjectType(*this)) return t->name.data();
    if (const NodeTemplate* n = Templates::FindNodeKind(*this)) return n->name.data();
    return "";
}

}  // namespace Zavrel::Rule

// The template classes' getters. Each text comes from the same table entry as the registry's,
// held in a function-local static so it is usable at any point of start-up.
// The property and port lines of the table do not repeat the namespace, so each template class
// is also reachable under one alias namespace.
#define ZAVREL_OBJECT_TYPE(ns, cls, ident, display)                         \
    namespace Zavrel::Rule::TemplateAlias {                                 \
    using cls = ::Zavrel::ns::cls;                                          \
    }                                                                       \
    ::Zavrel::Rule::Identifier Zavrel::ns::cls::GetIdentifier() noexcept {  \
        return ::Zavrel::Rule::IdOf(::Zavrel::Rule::TemplateCode::ident);   \
    }
// The property line knows only the class name, so the definition reaches the class through the
// alias its opening line made. A property Foo defines GetFooPropertyAttributeName, which returns
// the text "Foo".
#define ZAVREL_PROPERTY(cls, name, kind, element)                         \
    const ::Zavrel::UString& Zavrel::Rule::TemplateAlias::cls::Get##name##PropertyAttributeName() { \
        static const ::Zavrel::UString text(#name);                         \
        return text;                                                        \
    }
// Each getter above is a complete definition, so there is nothing to close here.
#define ZAVREL_END_OBJECT_TYPE(cls)
// The alias must come from the opening line, before the port lines that use it; two template
// classes of the same name in different namespaces would clash there.
#define ZAVREL_NODE_KIND(ns, cls, ident, title)                               \
    namespace Zavrel::Rule::TemplateAlias {                                   \
    using cls = ::Zavrel::ns::cls;                                            \
    }                                                                         \
    ::Zavrel::Rule::Identifier Zavrel::ns::cls::GetIdentifier() noexcept {    \
        return ::Zavrel::Rule::IdOf(::Zavrel::Rule::TemplateCode::ident);     \
    }
// The suffix keeps the two sides apart: a port name Foo gives GetFooInputName here and
// GetFooOutputName below, so one node kind may use a name for both.
#define ZAVREL_INPUT(cls, name, kind, element, required)                                \
    const ::Zavrel::UString& Zavrel::Rule::TemplateAlias::cls::Get##name##InputName() { \
        static const ::Zavrel::UString text(#name);                                     \
        return text;                                                                    \
    }
#define ZAVREL_OUTPUT(cls, name, kind, element)                                          \
    const ::Zavrel::UString& Zavrel::Rule::TemplateAlias::cls::Get##name##OutputName() { \
        static const ::Zavrel::UString text(#name);                                      \
        return text;                                                                     \
    }
#define ZAVREL_END_NODE_KIND(cls)
#include <zavrel/rule/Templates.def>
#undef ZAVREL_OBJECT_TYPE
#undef ZAVREL_PROPERTY
#undef ZAVREL_END_OBJECT_TYPE
#undef ZAVREL_NODE_KIND
#undef ZAVREL_INPUT
#undef ZAVREL_OUTPUT
#undef ZAVREL_END_NODE_KIND
