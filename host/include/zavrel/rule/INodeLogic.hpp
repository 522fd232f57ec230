#pragma once

#include <zavrel/HostApi.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Rule {

class NodeExecution;
class ObjectProxy;

/// A node kind's computation. The host owns node logics and deletes them through the virtual
/// destructor. The virtual operations stand in the host's dispatch order.
class ZAVREL_HOST_API INodeLogic {
public:
    enum class ExecutionProcess { Singular };

    INodeLogic();
    virtual ExecutionProcess GetExecutionProcess() const;
    /// Prepares an execution; false stops it.
    virtual bool StartExecution(NodeExecution& execution);
    /// Runs the whole execution (all of its singular runs).
    virtual bool Execute(NodeExecution& execution);
    /// The value of an optional input that received nothing; null means "absent".
    virtual ObjectProxy* GetDefaultInput(const UString& port, NodeExecution& execution);
    virtual bool CanUseOptionalValue(const UString& port) const;
    virtual ~INodeLogic();
};

}  // namespace Zavrel::Rule
