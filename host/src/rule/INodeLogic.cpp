/*
 * Supplies what a node logic inherits when it overrides nothing: it counts as singular, starts
 * without objection, offers no default inputs and, if executed, fails with a message naming the
 * node kind.
 */
#include <zavrel/rule/INodeLogic.hpp>

#include <string>

#include <zavrel/rule/NodeExecution.hpp>

namespace Zavrel::Rule {

INodeLogic::INodeLogic() = default;
INodeLogic::~INodeLogic() = default;

INodeLogic::ExecutionProcess INodeLogic::GetExecutionProcess() const {
    return ExecutionProcess::Singular;
}

bool INodeLogic::StartExecution(NodeExecution&) { return true; }

bool INodeLogic::Execute(NodeExecution& execution) {
    // Only the singular process exists; a logic that is not one cannot run.
    execution.SetFailure(std::string("the node logic of '") +
                         std::string(execution.GetTemplate().name) + "' has no way to execute");
    return false;
}

// Null means the port has no default; ISingularNodeLogic::ProcessExecution then leaves it out of
// the run's inputs.
ObjectProxy* INodeLogic::GetDefaultInput(const UString&, NodeExecution&) { return nullptr; }

bool INodeLogic::CanUseOptionalValue(const UString&) const { return true; }

}  // namespace Zavrel::Rule
