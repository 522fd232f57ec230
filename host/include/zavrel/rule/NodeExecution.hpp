#pragma once

#include <memory>
#include <string>
#include <vector>

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/Identifier.hpp>
#include <zavrel/rule/NodeExecutionHelper.hpp>
#include <zavrel/rule/ObjectProxyMap.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Rule {

class INodeLogic;
class NodeExecution;
ZAVREL_HOST_API bool ExecuteNode(NodeExecution& execution);

/// One execution of a node by the engine: the node kind, its inputs, its helper, and what each
/// singular run produced. Inputs and outputs are kept alive as long as the execution is.
class ZAVREL_HOST_API NodeExecution {
public:
    /// Raises std::invalid_argument when `kind` names no node kind.
    explicit NodeExecution(Identifier kind);
    ~NodeExecution();
    NodeExecution(const NodeExecution&) = delete;
    NodeExecution& operator=(const NodeExecution&) = delete;

    const NodeTemplate& GetTemplate() const noexcept { return *m_template; }

    /// Sets the object (or list) on an input port; null clears the port.
    void SetInput(const UString& port, ObjectProxy* object);
    const ObjectProxyMap& GetInputs() const noexcept { return m_inputs; }
    NodeExecutionHelper* GetHelper() const noexcept { return m_helper; }

    /// What one singular run of CalculateNodeOutputs gave.
    struct Run {
        bool result = false;
        bool output_added = false;
        ObjectProxyMap outputs;
    };
    const std::vector<Run>& GetRuns() const noexcept { return m_runs; }
    void AddRun(Run run);

    /// Outputs of the execution: a single run's outputs, or for several runs one list per
    /// output port holding each run's object in run order (runs without one add nothing).
    const ObjectProxyMap& GetOutputs() const noexcept { return m_outputs; }
    void SetOutputs(ObjectProxyMap outputs);

    /// Whether the execution ran and every run returned true.
    bool Succeeded() const noexcept;
    /// Set when the execution could not run or a failure was raised inside it.
    const std::string& GetFailure() const noexcept { return m_failure; }
    void SetFailure(std::string text) { m_failure = std::move(text); }

private:
    friend bool ExecuteNode(NodeExecution& execution);
    const NodeTemplate* m_template;
    ObjectProxyMap m_inputs;
    NodeExecutionHelper* m_helper;
    std::vector<Run> m_runs;
    ObjectProxyMap m_outputs;
    std::string m_failure;
    bool m_executed = false;  // set by ExecuteNode: an execution never run has not succeeded
};

/// Runs an execution with the node logic registered for its kind. The one place where a failure
/// raised by a node logic becomes a failed execution (with its message); nothing escapes.
/// Temporaries made during the run are reclaimed before it returns.
ZAVREL_HOST_API bool ExecuteNode(NodeExecution& execution);

}  // namespace Zavrel::Rule
