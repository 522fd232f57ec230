#pragma once

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/INodeLogic.hpp>
#include <zavrel/rule/NodeSingularExecutionData.hpp>
#include <zavrel/rule/RunInputs.hpp>

namespace Zavrel::Rule {

/// A node logic computed once per set of single inputs. When a single input port receives a
/// list, the host runs the computation once per element (all such lists advancing together)
/// and gathers each output port's objects into a list in the same order.
class ZAVREL_HOST_API ISingularNodeLogic : public INodeLogic {
public:
    ISingularNodeLogic();
    ~ISingularNodeLogic() override;

    bool Execute(NodeExecution& execution) override;

    /// Whether the lists on single input ports have equal lengths.
    virtual bool ValidateListInput(NodeExecution& execution);
    /// Reports lists of unequal lengths on single ports; returns false.
    virtual bool OnInputCountMismatch(NodeExecution& execution);
    virtual bool CanProcessRawData() const;
    virtual ObjectProxy* GetDefaultInputInternal(const UString& port, NodeExecution& execution);
    /// The node's own behaviour, for one set of inputs.
    virtual bool CalculateNodeOutputs(NodeSingularExecutionData& data) = 0;
    /// Whether the runs of one execution, over these inputs, may go side by side on the host's
    /// threads (System::Parallel). A logic that answers yes promises that CalculateNodeOutputs,
    /// given each of these inputs, makes, retains and releases no host object, hands over no
    /// object, and changes nothing another of the runs reads: it reads its inputs, works on its
    /// own, and reports through its run's helper and the log. Each run then has a helper of its own
    /// and its log lines are held back; the host passes their messages and lines on in run order,
    /// so that they read as they would after the runs one by one. By default the runs go one after
    /// the other.
    virtual bool RunsGoSideBySide(const RunInputs& runs) const;
    /// Whether an input object with the null flag set may be passed to the computation.
    virtual bool CanProcessNullInput() const;
    virtual bool ValidateInput(NodeExecution& execution);
    /// Runs the singular computations of an execution.
    virtual bool ProcessExecution(NodeExecution& execution);
    /// What happens when an input has its null flag set and CanProcessNullInput is false.
    virtual bool ProcessNullInput(NodeExecution& execution);
};

}  // namespace Zavrel::Rule
