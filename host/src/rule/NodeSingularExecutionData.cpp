/*
 * Carries the inputs of one run to the computation and its outputs back. Inputs, outputs and the
 * helper are retained for as long as the data lives, so whoever wants the outputs afterwards must
 * retain them before it is destroyed.
 */
#include <zavrel/rule/NodeSingularExecutionData.hpp>

#include "RetainedObjects.hpp"

namespace Zavrel::Rule {

NodeSingularExecutionData::NodeSingularExecutionData(ObjectProxyMap inputs,
                                                     NodeExecutionHelper* helper)
    : m_inputs(std::move(inputs)), m_helper(helper) {
    RetainAll(m_inputs);
    if (m_helper != nullptr) m_helper->Retain();
}

NodeSingularExecutionData::~NodeSingularExecutionData() {
    ReleaseAll(m_outputs);
    ReleaseAll(m_inputs);
    if (m_helper != nullptr) m_helper->Release();
}

// Null means that the port received nothing and had no default.
ObjectProxy* NodeSingularExecutionData::GetProxyFromInputMap(const UString& port) const {
    auto it = m_inputs.find(port);
    return it == m_inputs.end() ? nullptr : it->second;
}

// Also answers null when the port holds a single object instead of a list.
CompositeObjectProxy* NodeSingularExecutionData::GetCompositeProxyFromInputMap(
    const UString& port) const {
    ObjectProxy* object = GetProxyFromInputMap(port);
    if (object == nullptr || !object->IsKindOf(CompositeObjectProxy::ThisClassId)) return nullptr;
    return static_cast<CompositeObjectProxy*>(object);
}

void NodeSingularExecutionData::AddOutput(const ObjectProxyMap& outputs) {
    // Retaining everything before any release keeps an object alive when it is handed over again
    // for the same port: its count goes from 1 to 2 and back to 1.
    RetainAll(outputs);
    // A second hand-over adds to the first; a port given twice keeps the later object.
    for (const auto& [port, object] : outputs) {
        ObjectProxy*& slot = m_outputs[port];
        if (slot != nullptr) slot->Release();
        slot = object;
    }
    // Set even for an empty map, so a run that handed over nothing differs from one that never
    // called this.
    m_output_added = true;
}

}  // namespace Zavrel::Rule
