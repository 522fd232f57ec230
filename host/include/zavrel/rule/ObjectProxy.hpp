#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include <zavrel/HostApi.hpp>
#include <zavrel/om/Object.hpp>
#include <zavrel/rule/Identifier.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Rule {

class IObjectProxy;
class Property;

/// The start of a text property, as ObjectProxy::GetStringPropertyStart reads it.
struct TextStart {
    UString text;
    bool whole = false;  ///< `text` is all of the property's text
};

/// Raised when a host object is asked for a property its type does not have, or for a value of
/// the wrong kind.
class ZAVREL_HOST_API PropertyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A host object of the rule engine.
///
/// It knows its type identifier, its name, its null flag and the context tag it was created
/// for, and either the plug-in implementation of its type (an IObjectProxy, owned) or a host
/// value (a string, an integer, a design entity). Properties of plug-in types are answered by the
/// implementation's GetProperty; the Identifier property is the object's tag.
///
/// A stored object (loaded from a results file) carries its property values until an
/// implementation is attached and has refilled itself from them (`OnCreateObjectProxy`).
class ZAVREL_HOST_API ObjectProxy : public OM::Object {
public:
    static const OM::ClassId ThisClassId;
    const OM::ClassId& GetClassId() const noexcept override { return ThisClassId; }

    /// A host object of a plug-in type, owning `implementation` (may be null until attached).
    ObjectProxy(Identifier type, IObjectProxy* implementation, tag_t context_tag);
    ~ObjectProxy() override;

    // ---- what plug-ins call
    UString GetStringProperty(const UString& name) const;
    /// The first `bytes` bytes of a text property, cut back to the last whole character (all
    /// of it when it is no longer), without making the rest where the type can help it: to
    /// glance at a text that may be as large as a file.
    TextStart GetStringPropertyStart(const UString& name, std::size_t bytes) const;
    UStringVector GetStringProperties(const UString& name) const;
    unsigned int GetUnsignedIntegerProperty(const UString& name) const;
    int GetIntegerProperty(const UString& name) const;
    void SetPropertyValue(const UString& name, const UString& text);
    /// The child list of the given name, or null when the type has none of that name.
    ObjectProxy* GetChildObjectProxy(const UString& name) const;
    /// A child list whose first elements are the first `count` of the named list (all of
    /// them when it has fewer), without making the rest where the type can help it; it may
    /// hold more: to look at the start of a list that may be as long as a file.
    ObjectProxy* GetChildObjectProxyStart(const UString& name, std::size_t count) const;
    Identifier GetIdentifier() const noexcept { return m_type; }
    /// A readable, unique name: the type's display name and the tag ("Table 12").
    UString GetName() const;

    /// The one-byte null flag: set on an object that stands for a tag naming nothing.
    bool IsNull() const noexcept { return m_null; }
    void SetNull(bool null) noexcept { m_null = null; }

    // ---- what the host and tests use
    /// The tag of the context the object was created for (0: none).
    tag_t GetContextTag() const noexcept { return m_context_tag; }
    IObjectProxy* GetImplementation() const noexcept { return m_implementation; }
    /// Replaces the implementation (the old one is deleted).
    void AttachImplementation(IObjectProxy* implementation);

    /// Host values (String, Integer, Entity types).
    enum class ValueKind : std::uint8_t { None, String, Integer, Entity };
    ValueKind GetValueKind() const noexcept { return m_value_kind; }
    const UString& GetHostString() const noexcept { return m_string; }
    int GetHostInteger() const noexcept { return m_integer; }
    /// The tag of the design entity an Entity object stands for.
    tag_t GetEntityTag() const noexcept { return m_entity_tag; }
    void SetHostString(UString value);
    void SetHostInteger(int value);
    void SetHostEntity(tag_t entity_tag, UString name);

    /// Stored property values, answered before the implementation is asked.
    void StoreString(const UString& name, UString value);
    void StoreStrings(const UString& name, UStringVector values);
    void StoreChildList(const UString& name, ObjectProxy* list);
    bool HasStoredProperties() const noexcept { return m_stored != nullptr; }
    void ClearStoredProperties() noexcept;

    /// Asks the implementation for a property (the caller owns the result), or null.
    Property* FetchProperty(const UString& name) const;

protected:
    /// For host subclasses (lists) that have no implementation.
    ObjectProxy(Identifier type, tag_t context_tag, int /*host_subclass*/);

private:
    struct Stored;
    /// A text property: all of it, or (with `start_bytes`) at least that start of it.
    UString StringProperty(const UString& name, const std::size_t* start_bytes) const;
    /// A child list: all of it, or (with `count`) at least its first `count` elements.
    ObjectProxy* ChildObjectProxy(const UString& name, const std::size_t* count) const;
    Identifier m_type;
    bool m_null = false;
    ValueKind m_value_kind = ValueKind::None;
    tag_t m_context_tag = 0;
    IObjectProxy* m_implementation = nullptr;
    UString m_string;
    int m_integer = 0;
    tag_t m_entity_tag = 0;
    std::unique_ptr<Stored> m_stored;
};

}  // namespace Zavrel::Rule
