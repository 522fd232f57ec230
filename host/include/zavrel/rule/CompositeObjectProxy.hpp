#pragma once

#include <cstddef>
#include <vector>
#include <zavrel/HostApi.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Rule {

/// An ordered list of host objects. Its identifier is the element type's (invalid for lists of
/// mixed types); a child list also knows the property name it answers for. The list keeps its
/// elements alive.
///
/// A list of host integers made from numbers holds the numbers alone, and makes an element's
/// integer object only when that element is asked for (a node's row numbers run to millions,
/// and are mostly counted, read back as numbers, or shown a few at a time).
class ZAVREL_HOST_API CompositeObjectProxy : public ObjectProxy {
public:
    static const OM::ClassId ThisClassId;
    const OM::ClassId& GetClassId() const noexcept override { return ThisClassId; }

    CompositeObjectProxy(Identifier element_type, tag_t context_tag, UString property_name);
    /// A list of host integer objects of `element_type` with the given values, made on demand.
    CompositeObjectProxy(Identifier element_type, tag_t context_tag,
                         std::vector<int, Memory::SMAlloc<int>> integers);
    ~CompositeObjectProxy() override;

    /// Fills `objects` with the elements, in order (replacing its content).
    void Get(std::vector<ObjectProxy*>& objects) const;
    /// Makes the list hold exactly `objects`, in that order.
    void Set(const std::vector<ObjectProxy*>& objects);
    void Append(ObjectProxy* object);

    std::size_t Count() const noexcept { return m_packed ? m_integers.size() : m_elements.size(); }
    /// The element at `index`; raises OM::IndexOutOfRange outside 0..Count()-1. On a list that
    /// holds numbers it makes that element, and room for those before it, alone.
    ObjectProxy* At(std::size_t index) const;
    const std::vector<ObjectProxy*>& Elements() const;
    /// The values of a list of host integers made from numbers, without an object each; null
    /// for any other list.
    const std::vector<int, Memory::SMAlloc<int>>* PackedIntegers() const noexcept {
        return m_packed ? &m_integers : nullptr;
    }

    const UString& GetPropertyName() const noexcept { return m_property_name; }

private:
    /// The element at `index` of a list that holds numbers, made now if it was not yet.
    ObjectProxy* MadeElement(std::size_t index) const;
    /// Makes every element of a list that holds numbers, which then holds objects alone.
    void Unpack();

    // Elements of a list that holds numbers are made when asked for; until then their slots
    // are null, and slots past the last element asked for are not there at all (At makes
    // none for the elements before it, so showing the first few of millions costs a few).
    mutable std::vector<ObjectProxy*> m_elements;
    UString m_property_name;
    std::vector<int, Memory::SMAlloc<int>> m_integers;
    bool m_packed = false;
};

}  // namespace Zavrel::Rule
