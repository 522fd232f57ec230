#include <zavrel/rule/CompositeObjectProxy.hpp>

#include <stdexcept>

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

CompositeObjectProxy::~CompositeObjectProxy() {
    for (ObjectProxy* element : m_elements) element->Release();
}

void CompositeObjectProxy::Get(std::vector<ObjectProxy*>& objects) const {
    objects.assign(m_elements.begin(), m_elements.end());
}

void CompositeObjectProxy::Set(const std::vector<ObjectProxy*>& objects) {
    for (const ObjectProxy* object : objects) RequireObject(object);
    // Retain the new elements before releasing the old: the two may share objects.
    for (ObjectProxy* object : objects) object->Retain();
    std::vector<ObjectProxy*> previous = std::move(m_elements);
    m_elements = objects;
    for (ObjectProxy* object : previous) object->Release();
}

void CompositeObjectProxy::Append(ObjectProxy* object) {
    RequireObject(object);
    m_elements.push_back(object);
    object->Retain();
}

ObjectProxy* CompositeObjectProxy::At(std::size_t index) const {
    if (index >= m_elements.size()) {
        OM::VariableObject::ThrowIndexOutOfRange(static_cast<long long>(index),
                                                 static_cast<long long>(m_elements.size()));
    }
    return m_elements[index];
}

}  // namespace Zavrel::Rule
