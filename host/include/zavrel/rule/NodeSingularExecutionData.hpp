#pragma once

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/NodeExecutionHelper.hpp>
#include <zavrel/rule/ObjectProxyMap.hpp>

namespace Zavrel::Rule {

/// The data of one singular execution of a node: its inputs by port name, the helper that takes
/// its messages, and the outputs it hands back.
class ZAVREL_HOST_API NodeSingularExecutionData {
public:
    NodeSingularExecutionData(ObjectProxyMap inputs, NodeExecutionHelper* helper);
    ~NodeSingularExecutionData();
    NodeSingularExecutionData(const NodeSingularExecutionData&) = delete;
    NodeSingularExecutionData& operator=(const NodeSingularExecutionData&) = delete;

    /// The inputs, ordered bytewise by port name.
    const ObjectProxyMap& GetInput() const noexcept { return m_inputs; }
    /// The object on the port, or null when the port holds none.
    ObjectProxy* GetProxyFromInputMap(const UString& port) const;
    /// The list on the port, or null when the port holds none (or holds a single object).
    CompositeObjectProxy* GetCompositeProxyFromInputMap(const UString& port) const;
    NodeExecutionHelper* GetHelper() const noexcept { return m_helper; }
    /// Hands the outputs to the host, which takes (retains) the objects in it.
    void AddOutput(const ObjectProxyMap& outputs);

    // ---- for the host and tests
    bool OutputAdded() const noexcept { return m_output_added; }
    const ObjectProxyMap& GetOutputs() const noexcept { return m_outputs; }

private:
    ObjectProxyMap m_inputs;
    NodeExecutionHelper* m_helper;
    ObjectProxyMap m_outputs;
    bool m_output_added = false;
};

}  // namespace Zavrel::Rule
