#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/Identifier.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Rule {

/// Codes of the template table's entries, in table order.
enum class TemplateCode : std::uint16_t {
#define ZAVREL_OBJECT_TYPE(ns, cls, ident, display) ident,
#define ZAVREL_PROPERTY(cls, name, kind, element)
#define ZAVREL_END_OBJECT_TYPE(cls)
#define ZAVREL_NODE_KIND(ns, cls, ident, title) ident,
#define ZAVREL_INPUT(cls, name, kind, element, required)
#define ZAVREL_OUTPUT(cls, name, kind, element)
#define ZAVREL_END_NODE_KIND(cls)
#include <zavrel/rule/Templates.def>
#undef ZAVREL_OBJECT_TYPE
#undef ZAVREL_PROPERTY
#undef ZAVREL_END_OBJECT_TYPE
#undef ZAVREL_NODE_KIND
#undef ZAVREL_INPUT
#undef ZAVREL_OUTPUT
#undef ZAVREL_END_NODE_KIND
    Count
};

enum class PropertyKind : std::uint8_t { Identifier, String, Integer, StringList, ObjectList };
enum class PortDirection : std::uint8_t { Input, Output };
enum class PortKind : std::uint8_t {
    String, Integer, StringList, IntegerList, Object, ObjectList, MixedList
};

struct PropertyTemplate {
    UString name;
    PropertyKind kind;
    std::string_view element_type;  // for ObjectList: the element type's name
};

struct ZAVREL_HOST_API PortTemplate {
    UString name;
    PortDirection direction;
    PortKind kind;
    std::string_view element_types;  // "" for any, else type names joined by '|'
    bool required;

    bool IsList() const noexcept {
        return kind == PortKind::StringList || kind == PortKind::IntegerList ||
               kind == PortKind::ObjectList || kind == PortKind::MixedList;
    }
    /// Whether an object of the named type may stand on this port ("" accepts any type).
    bool Accepts(std::string_view type_name) const noexcept;
};

struct ZAVREL_HOST_API ObjectTypeTemplate {
    Identifier identifier;
    std::string_view name;          // plain word: "Table"
    std::string_view display_name;  // for people: "Table Filter"
    std::span<const PropertyTemplate> properties;
    const PropertyTemplate* FindProperty(const UString& name) const noexcept;
};

struct ZAVREL_HOST_API NodeTemplate {
    Identifier identifier;
    std::string_view name;   // plain word: "ReadTable"
    std::string_view title;  // for people: "Read Table"
    std::span<const PortTemplate> ports;
    bool host_kind;  // one of the host's own kinds, whose logic the host registers itself
    const PortTemplate* FindPort(const UString& name) const noexcept;
};

/// The runtime view of the template table.
class ZAVREL_HOST_API Templates {
public:
    static std::span<const ObjectTypeTemplate> ObjectTypes();
    static std::span<const NodeTemplate> NodeKinds();
    /// Null when the identifier names no object type.
    static const ObjectTypeTemplate* FindObjectType(Identifier id) noexcept;
    static const ObjectTypeTemplate* FindObjectType(std::string_view name) noexcept;
    /// Null when the identifier names no node kind.
    static const NodeTemplate* FindNodeKind(Identifier id) noexcept;
    static const NodeTemplate* FindNodeKind(std::string_view name) noexcept;
};

}  // namespace Zavrel::Rule

// The template classes, one per entry, with their static getters.
#define ZAVREL_OBJECT_TYPE(ns, cls, ident, display)  \
    namespace Zavrel::ns {                           \
    class ZAVREL_HOST_API cls {                      \
    public:                                          \
        static ::Zavrel::Rule::Identifier GetIdentifier() noexcept;
#define ZAVREL_PROPERTY(cls, name, kind, element) \
        static const ::Zavrel::UString& Get##name##PropertyAttributeName();
#define ZAVREL_END_OBJECT_TYPE(cls) \
    };                              \
    }
#define ZAVREL_NODE_KIND(ns, cls, ident, title)      \
    namespace Zavrel::ns {                           \
    class ZAVREL_HOST_API cls {                      \
    public:                                          \
        static ::Zavrel::Rule::Identifier GetIdentifier() noexcept;
#define ZAVREL_INPUT(cls, name, kind, element, required) \
        static const ::Zavrel::UString& Get##name##InputName();
#define ZAVREL_OUTPUT(cls, name, kind, element) \
        static const ::Zavrel::UString& Get##name##OutputName();
#define ZAVREL_END_NODE_KIND(cls) \
    };                            \
    }
#include <zavrel/rule/Templates.def>
#undef ZAVREL_OBJECT_TYPE
#undef ZAVREL_PROPERTY
#undef ZAVREL_END_OBJECT_TYPE
#undef ZAVREL_NODE_KIND
#undef ZAVREL_INPUT
#undef ZAVREL_OUTPUT
#undef ZAVREL_END_NODE_KIND
