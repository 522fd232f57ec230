/*
 * Keeps a list of child proxies in one of two forms: proxies held directly, or packed integers
 * whose proxies are made on demand. Reading one element makes just that proxy, while reading the
 * whole list makes them all. Changing the list first unpacks it for good. Each non-null slot owns
 * one reference, released on replacement or destruction.
 */
#include <stdexcept>
#include <zavrel/rule/CompositeObjectProxy.hpp>

namespace Zavrel::Rule {

const OM::ClassId CompositeObjectProxy::ThisClassId{"Rule::CompositeObjectProxy",
                                                    &ObjectProxy::ThisClassId};

namespace {

void RequireObject(const ObjectProxy* object) {
    if (object == nullptr) throw std::invalid_argument("a list cannot hold a null object");
}

}  // namespace

CompositeObjectProxy::CompositeObjectProxy(Identifier element_type, tag_t context_tag,
                                           UString property_name)
    : ObjectProxy(element_type, context_tag, 0), m_property_name(std::move(property_name)) {}

CompositeObjectProxy::CompositeObjectProxy(Identifier element_type, tag_t context_tag,
                                           std::vector<int, Memory::SMAlloc<int>> integers)
    : ObjectProxy(element_type, context_tag, 0), m_integers(std::move(integers)), m_packed(true) {}

CompositeObjectProxy::~CompositeObjectProxy() {
    for (ObjectProxy* element : m_elements) {
        // A packed list may still have null slots for elements nobody asked for.
        if (element != nullptr) element->Release();
    }
}

// Needs a packed list and an index below the integer count. Asking an untouched list for index 2
// grows it to three slots and fills only the last; asking again returns the same proxy.
ObjectProxy* CompositeObjectProxy::MadeElement(std::size_t index) const {
    // Slots are made only as far as the element asked for: a summary of the first few of
    // millions touches those few.
    if (m_elements.size() <= index) m_elements.resize(index + 1, nullptr);
    ObjectProxy*& element = m_elements[index];
    if (element == nullptr) {
        auto* made = new ObjectProxy(GetIdentifier(), nullptr, GetContextTag());
        made->SetHostInteger(m_integers[index]);
        made->Retain();
        element = made;
    }
    return element;
}

const std::vector<ObjectProxy*>& CompositeObjectProxy::Elements() const {
    if (m_packed && !m_integers.empty()) {
        m_elements.resize(m_integers.size(), nullptr);
        for (std::size_t i = 0; i < m_integers.size(); ++i) MadeElement(i);
    }
    return m_elements;
}

void CompositeObjectProxy::Unpack() {
    if (!m_packed) return;
    // Must run while the list still counts as packed, or the missing elements would stay null.
    Elements();
    m_packed = false;
    m_integers = {};
}

void CompositeObjectProxy::Get(std::vector<ObjectProxy*>& objects) const {
    const std::vector<ObjectProxy*>& elements = Elements();
    objects.assign(elements.begin(), elements.end());
}

void CompositeObjectProxy::Set(const std::vector<ObjectProxy*>& objects) {
    // Checked before anything changes, so a null leaves the list as it was.
    for (const ObjectProxy* object : objects) RequireObject(object);
    Unpack();
    // Retain the new elements before releasing the old: the two may share objects.
    for (ObjectProxy* object : objects) object->Retain();
    std::vector<ObjectProxy*> previous = std::move(m_elements);
    m_elements = objects;
    // No null check is needed: unpacking filled every slot.
    for (ObjectProxy* object : previous) object->Release();
}

void CompositeObjectProxy::Append(ObjectProxy* object) {
    RequireObject(object);
    Unpack();
    // Added before retaining, so a failed growth leaks no reference.
    m_elements.push_back(object);
    object->Retain();
}

ObjectProxy* CompositeObjectProxy::At(std::size_t index) const {
    if (index >= Count()) {
        OM::VariableObject::ThrowIndexOutOfRange(static_cast<long long>(index),
                                                 static_cast<long long>(Count()));
    }
    return m_packed ? MadeElement(index) : m_elements[index];
}

}  // namespace Zavrel::Rule
