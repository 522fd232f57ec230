/*
 * Answers property reads and writes for one object of a rule. A name is first checked against the
 * type's template; the value then comes from the stored properties, from the host's own value, or
 * from the plug-in implementation, in that order, and a PropertyError is thrown if none has it.
 * Writes go to the host value or the stored properties, never to the implementation, which is why
 * stored ones are asked first. Child lists follow a similar path but skip the template check and
 * answer null when absent. The object owns its implementation and holds a reference to each stored
 * child.
 */
#include <zavrel/rule/ObjectProxy.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>

#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/OrvoObjectProxy.hpp>
#include <zavrel/rule/Property.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/text/Utf8.hpp>

#include "om/ObjectPool.hpp"

namespace Zavrel::Rule {

const OM::ClassId ObjectProxy::ThisClassId{"Rule::ObjectProxy", &OM::Object::ThisClassId};

// Values kept beside the implementation, allocated on the first store. Names are compared byte by
// byte, so they must match exactly, case included.
struct ObjectProxy::Stored {
    template <class T>
    using ByName = std::map<UString, T, UString::BytewiseComparator>;
    // Holds integer properties too, as the text they were set with; GetIntegerProperty parses them
    // on reading.
    ByName<UString> strings;
    ByName<UStringVector> lists;
    ByName<ObjectProxy*> children;  // retained
};

namespace {

// A property that an implementation made for one read; destroyed once read unless retained.
struct FetchedProperty {
    Property* property;
    // Also runs when nothing was fetched, so Discard has to accept null.
    ~FetchedProperty() { OM::ObjectPool::Discard(property); }
    bool Is(Property::Kind kind) const noexcept {
        return property != nullptr && property->GetKind() == kind;
    }
};

// Handed out as a bare pointer, so the template's display name must end with a null character.
const char* TypeName(const ObjectProxy& object) {
    const ObjectTypeTemplate* type = Templates::FindObjectType(object.GetIdentifier());
    return type != nullptr ? type->display_name.data() : "object";
}

bool IsList(const ObjectProxy& object) noexcept {
    return object.IsKindOf(CompositeObjectProxy::ThisClassId);
}

// Checks the name against the type's template: unknown names and values of another kind are
// refused before anyone is asked. Types without a template are left to their implementation.
PropertyKind CheckProperty(const ObjectProxy& object, const UString& name,
                           std::initializer_list<PropertyKind> accepted, const char* what) {
    // Lists are refused before the template lookup, whatever type identifier they carry.
    if (IsList(object)) {
        throw PropertyError("a list has no property '" + name.str() + "'");
    }
    const ObjectTypeTemplate* type = Templates::FindObjectType(object.GetIdentifier());
    // Without a template the first accepted kind wins, so callers must list their own kind first.
    // GetIntegerProperty starts with Integer and GetUnsignedIntegerProperty with Identifier;
    // otherwise the two would call each other without end for such types.
    if (type == nullptr) return *accepted.begin();
    const PropertyTemplate* property = type->FindProperty(name);
    if (property == nullptr) {
        throw PropertyError(std::string("the type ") + TypeName(object) + " has no property '" +
                            name.str() + "'");
    }
    // The matching kind is returned so that callers accepting two kinds can branch on it.
    for (PropertyKind kind : accepted) {
        if (property->kind == kind) return kind;
    }
    throw PropertyError("the property '" + name.str() + "' of " + TypeName(object) + " is not " +
                        what);
}

[[noreturn]] void ThrowNoValue(const ObjectProxy& object, const UString& name) {
    throw PropertyError(object.GetName().str() + " gives no value for its property '" +
                        name.str() + "'");
}

// The whole text must be a decimal integer in the range of int.
int ParseInteger(const UString& text, const UString& name) {
    const char* begin = text.utf8_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
    // fail.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // An empty text leaves end at begin, and "12x" stops at the x; both are refused. "3000000000"
    // fits a 64-bit long and is caught by the INT_MAX comparison, while ERANGE covers what a long
    // cannot hold. Leading blanks and a sign pass, as strtol takes them.
    if (end == begin || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        throw PropertyError("the property '" + name.str() + "' needs an integer, not '" +
                            text.str() + "'");
    }
    return static_cast<int>(value);
}

// Tells whether the name is the one property whose value the host keeps in m_string or m_integer.
// For an entity that is its name, not its tag. Objects with no host value answer false for every
// name.
bool IsValueOf(const ObjectProxy& object, const UString& name) {
    switch (object.GetValueKind()) {
        case ObjectProxy::ValueKind::String:
            return name == StringObjectProxyTemplate::GetValuePropertyAttributeName();
        case ObjectProxy::ValueKind::Integer:
            return name == IntegerObjectProxyTemplate::GetValuePropertyAttributeName();
        case ObjectProxy::ValueKind::Entity:
            return name == CAD::EntityObjectProxyTemplate::GetNamePropertyAttributeName();
        case ObjectProxy::ValueKind::None:
            break;
    }
    return false;
}

}  // namespace

ObjectProxy::ObjectProxy(Identifier type, IObjectProxy* implementation, tag_t context_tag)
    : m_type(type), m_context_tag(context_tag), m_implementation(implementation) {}

// The unnamed int only tells this overload apart; its value is not used.
ObjectProxy::ObjectProxy(Identifier type, tag_t context_tag, int /*host_subclass*/)
    : m_type(type), m_context_tag(context_tag) {}

// Stored children are released first, so OnDelete finds no stored properties any more, but it
// still receives a live object. The implementation is deleted only after that call.
ObjectProxy::~ObjectProxy() {
    ClearStoredProperties();
    if (m_implementation != nullptr) {
        m_implementation->OnDelete(this);
        delete m_implementation;
    }
}

UString ObjectProxy::GetStringProperty(const UString& name) const {
    return StringProperty(name, nullptr);
}

TextStart ObjectProxy::GetStringPropertyStart(const UString& name, std::size_t bytes) const {
    TextStart start{StringProperty(name, &bytes), true};
    // Stored and host values arrive in full and are cut here: with a limit of 4, "abcdef" becomes
    // "abcd" and whole turns false. Since whole is judged by size alone, an implementation that
    // shortens its text must still return more than the limit when there is more to read.
    if (start.text.utf8_size() > bytes) {
        start.text = UString(Text::CutToBytes(start.text.view(), bytes));
        start.whole = false;
    }
    return start;
}

// A null start_bytes asks for the full text. Otherwise the limit is only passed on to the
// implementation, and the result may still be longer than it.
UString ObjectProxy::StringProperty(const UString& name, const std::size_t* start_bytes) const {
    CheckProperty(*this, name, {PropertyKind::String}, "a text");
    if (m_stored != nullptr) {
        if (auto it = m_stored->strings.find(name); it != m_stored->strings.end()) return it->second;
    }
    if (IsValueOf(*this, name)) return m_string;
    FetchedProperty fetched{
        start_bytes != nullptr && m_implementation != nullptr
            ? m_implementation->GetPropertyStart(const_cast<ObjectProxy*>(this), name, *start_bytes)
            : FetchProperty(name)};
    if (fetched.Is(Property::Kind::String)) {
        // A property made for this read only hands its text on rather than copying it.
        if (fetched.property->RefCount() == 0) return fetched.property->TakeString();
        // Someone else still holds this property, so its text is copied and left in place.
        return fetched.property->GetString();
    }
    ThrowNoValue(*this, name);
}

// Has no step for a host value, because the host keeps only single values; a list is either stored
// or fetched.
UStringVector ObjectProxy::GetStringProperties(const UString& name) const {
    CheckProperty(*this, name, {PropertyKind::StringList}, "a list of texts");
    if (m_stored != nullptr) {
        if (auto it = m_stored->lists.find(name); it != m_stored->lists.end()) return it->second;
    }
    FetchedProperty fetched{FetchProperty(name)};
    if (fetched.Is(Property::Kind::StringList)) return fetched.property->TakeStrings();
    ThrowNoValue(*this, name);
}

// Serves two kinds of property: an Integer is read through GetIntegerProperty and must not be
// negative, while an Identifier comes from the implementation or, without one, from the object's
// tag.
unsigned int ObjectProxy::GetUnsignedIntegerProperty(const UString& name) const {
    const PropertyKind kind = CheckProperty(
        *this, name, {PropertyKind::Identifier, PropertyKind::Integer}, "a number");
    if (kind == PropertyKind::Integer) {
        const int value = GetIntegerProperty(name);
        if (value < 0) {
            throw PropertyError("the property '" + name.str() + "' holds the negative number " +
                                std::to_string(value));
        }
        return static_cast<unsigned int>(value);
    }
    if (m_implementation != nullptr) {
        FetchedProperty fetched{FetchProperty(name)};
        if (fetched.Is(Property::Kind::UnsignedInteger)) return fetched.property->GetUnsigned();
        ThrowNoValue(*this, name);
    }
    // Reached only for an Identifier property of an object without an implementation, where the
    // populated tag is the value.
    return OrvoObjectProxy::GetPopulatedTag(this);
}

int ObjectProxy::GetIntegerProperty(const UString& name) const {
    const PropertyKind kind = CheckProperty(
        *this, name, {PropertyKind::Integer, PropertyKind::Identifier}, "a number");
    if (kind == PropertyKind::Identifier) {
        const unsigned int tag = GetUnsignedIntegerProperty(name);
        // Tags are unsigned; one above 2147483647 would turn negative in the cast, so it is
        // refused.
        if (tag > static_cast<unsigned int>(INT_MAX)) {
            throw PropertyError("the tag " + std::to_string(tag) + " does not fit an integer");
        }
        return static_cast<int>(tag);
    }
    if (m_stored != nullptr) {
        // A value set by SetPropertyValue is text and hides the implementation's own.
        if (auto it = m_stored->strings.find(name); it != m_stored->strings.end()) {
            return ParseInteger(it->second, name);
        }
    }
    if (IsValueOf(*this, name)) return m_integer;
    FetchedProperty fetched{FetchProperty(name)};
    if (fetched.Is(Property::Kind::String)) return ParseInteger(fetched.property->GetString(), name);
    // An implementation may give the number as text or unsigned. An unsigned 7 is returned as 7,
    // while 3000000000 exceeds INT_MAX and ends in the exception below.
    if (fetched.Is(Property::Kind::UnsignedInteger) &&
        fetched.property->GetUnsigned() <= static_cast<std::uint32_t>(INT_MAX)) {
        return static_cast<int>(fetched.property->GetUnsigned());
    }
    ThrowNoValue(*this, name);
}

void ObjectProxy::SetPropertyValue(const UString& name, const UString& text) {
    const PropertyKind kind =
        CheckProperty(*this, name, {PropertyKind::String, PropertyKind::Integer}, "a single value");
    if (kind == PropertyKind::Integer) {
        // Parsed before anything changes, so a bad text throws and the old value stays. For a
        // plug-in type the number serves only as this check, and the text itself is stored. A type
        // without a template counts as String here and is stored unchecked.
        const int value = ParseInteger(text, name);
        if (IsValueOf(*this, name)) {
            m_integer = value;
            return;
        }
    } else if (IsValueOf(*this, name)) {
        m_string = text;
        return;
    }
    // Plug-in types keep the value beside their implementation; it is answered first.
    StoreString(name, text);
}

ObjectProxy* ObjectProxy::GetChildObjectProxy(const UString& name) const {
    return ChildObjectProxy(name, nullptr);
}

ObjectProxy* ObjectProxy::GetChildObjectProxyStart(const UString& name, std::size_t count) const {
    return ChildObjectProxy(name, &count);
}

// Unlike the property readers, this neither checks the name nor throws: an unknown child is null.
// The count reaches only the implementation, so a stored list is returned whole. No reference is
// added for the caller.
ObjectProxy* ObjectProxy::ChildObjectProxy(const UString& name, const std::size_t* count) const {
    if (m_stored != nullptr) {
        if (auto it = m_stored->children.find(name); it != m_stored->children.end()) {
            return it->second;
        }
    }
    if (m_implementation == nullptr) return nullptr;
    auto* self = const_cast<ObjectProxy*>(this);
    return count != nullptr ? m_implementation->GetChildObjectProxyStart(self, name, *count)
                            : m_implementation->GetChildObjectProxy(self, name);
}

// Joins the type's display name and a tag, so a list with tag 12 is called "List 12". An entity
// shows the tag of the entity it stands for instead of the proxy's own.
UString ObjectProxy::GetName() const {
    std::string name = IsList(*this) ? "List" : TypeName(*this);
    name += ' ';
    name += std::to_string(m_value_kind == ValueKind::Entity ? m_entity_tag : GetTag());
    return UString(std::string_view(name));
}

void ObjectProxy::AttachImplementation(IObjectProxy* implementation) {
    // Attaching the current implementation again must do nothing, or it would be deleted below
    // while still in use.
    if (implementation == m_implementation) return;
    IObjectProxy* previous = m_implementation;
    m_implementation = implementation;
    // Deleted only once the new one is in place, so the member never points to a destroyed
    // implementation. OnDelete is not called on a swap.
    delete previous;
}

// Setting the kind is what makes IsValueOf recognise the type's value property, so that reads and
// writes use the member directly.
void ObjectProxy::SetHostString(UString value) {
    m_value_kind = ValueKind::String;
    m_string = std::move(value);
}

void ObjectProxy::SetHostInteger(int value) {
    m_value_kind = ValueKind::Integer;
    m_integer = value;
}

// The entity's name shares m_string with the text value; an object has only one value kind at a
// time, so the two do not meet.
void ObjectProxy::SetHostEntity(tag_t entity_tag, UString name) {
    m_value_kind = ValueKind::Entity;
    m_entity_tag = entity_tag;
    m_string = std::move(name);
}

void ObjectProxy::StoreString(const UString& name, UString value) {
    if (m_stored == nullptr) m_stored = std::make_unique<Stored>();
    m_stored->strings[name] = std::move(value);
}

void ObjectProxy::StoreStrings(const UString& name, UStringVector values) {
    if (m_stored == nullptr) m_stored = std::make_unique<Stored>();
    m_stored->lists[name] = std::move(values);
}

// Null removes the child. Otherwise the list is retained before the previous one is released, so
// storing the same list twice is harmless.
void ObjectProxy::StoreChildList(const UString& name, ObjectProxy* list) {
    if (m_stored == nullptr) m_stored = std::make_unique<Stored>();
    if (list != nullptr) list->Retain();
    ObjectProxy*& slot = m_stored->children[name];
    ObjectProxy* previous = slot;
    slot = list;
    // Looking up the slot created an entry even for null. Erasing it keeps the map free of null
    // pointers, which ClearStoredProperties dereferences unchecked. The slot reference is invalid
    // from here on.
    if (list == nullptr) m_stored->children.erase(name);
    // Released last because this may destroy the old list, and by now the map no longer refers to
    // it.
    if (previous != nullptr) previous->Release();
}

void ObjectProxy::ClearStoredProperties() noexcept {
    if (m_stored == nullptr) return;
    // Moved out first, so m_stored is already null while the releases run and the object shows no
    // half-cleared properties.
    std::unique_ptr<Stored> stored = std::move(m_stored);
    for (auto& [name, list] : stored->children) list->Release();
}

// Null covers both a missing implementation and one that has no such property; callers turn either
// into ThrowNoValue. The const_cast is needed because implementations take a non-const object even
// for reads.
Property* ObjectProxy::FetchProperty(const UString& name) const {
    if (m_implementation == nullptr) return nullptr;
    return m_implementation->GetProperty(const_cast<ObjectProxy*>(this), name);
}

}  // namespace Zavrel::Rule
