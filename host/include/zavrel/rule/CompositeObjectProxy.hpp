#pragma once

#include <cstddef>
#include <vector>

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Rule {

/// An ordered list of host objects. Its identifier is the element type's (invalid for lists of
/// mixed types); a child list also knows the property name it answers for. The list keeps its
/// elements alive.
class ZAVREL_HOST_API CompositeObjectProxy : public ObjectProxy {
public:
    static const OM::ClassId ThisClassId;
    const OM::ClassId& GetClassId() const noexcept override { return ThisClassId; }

    CompositeObjectProxy(Identifier element_type, tag_t context_tag, UString property_name);
    ~CompositeObjectProxy() override;

    /// Fills `objects` with the elements, in order (replacing its content).
    void Get(std::vector<ObjectProxy*>& objects) const;
    /// Makes the list hold exactly `objects`, in that order.
    void Set(const std::vector<ObjectProxy*>& objects);
    void Append(ObjectProxy* object);

    std::size_t Count() const noexcept { return m_elements.size(); }
    /// The element at `index`; raises OM::IndexOutOfRange outside 0..Count()-1.
    ObjectProxy* At(std::size_t index) const;
    const std::vector<ObjectProxy*>& Elements() const noexcept { return m_elements; }

    const UString& GetPropertyName() const noexcept { return m_property_name; }

private:
    std::vector<ObjectProxy*> m_elements;
    UString m_property_name;
};

}  // namespace Zavrel::Rule
