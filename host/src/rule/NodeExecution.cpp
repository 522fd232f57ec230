/*
 * Holds the state of one node's execution: its template, inputs, runs, final outputs and the
 * helper that collects messages. A logic reads the inputs, adds one Run per computation and then
 * sets the outputs. Each map kept here holds its own reference to its objects, so an object found
 * in both a run and the outputs is retained twice and released twice.
 */
#include <zavrel/rule/NodeExecution.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>

#include <zavrel/rule/ObjectProxy.hpp>

#include "RetainedObjects.hpp"

namespace Zavrel::Rule {
namespace {

// Throws for an unknown kind, so an execution that exists has a template and the other methods use
// m_template unchecked.
const NodeTemplate& RequireTemplate(Identifier kind) {
    const NodeTemplate* found = Templates::FindNodeKind(kind);
    if (found == nullptr) {
        throw std::invalid_argument("no node kind has the identifier " +
                                    std::to_string(kind.Code()));
    }
    return *found;
}

}  // namespace

NodeExecution::NodeExecution(Identifier kind)
    : m_template(&RequireTemplate(kind)), m_helper(new NodeExecutionHelper()) {
    m_helper->Retain();
}

NodeExecution::~NodeExecution() {
    ReleaseAll(m_outputs);
    for (const Run& run : m_runs) ReleaseAll(run.outputs);
    ReleaseAll(m_inputs);
    m_helper->Release();
}

void NodeExecution::SetInput(const UString& port, ObjectProxy* object) {
    const PortTemplate* declared = m_template->FindPort(port);
    if (declared == nullptr || declared->direction != PortDirection::Input) {
        throw std::invalid_argument("the node kind '" + std::string(m_template->name) +
                                    "' has no input port '" + port.str() + "'");
    }
    // Retained before the previous object is released, so setting the same object again cannot
    // drop its last reference.
    if (object != nullptr) object->Retain();
    auto it = m_inputs.find(port);
    if (it != m_inputs.end()) {
        ObjectProxy* previous = it->second;
        if (object != nullptr) {
            it->second = object;
        } else {
            // Null empties the port by removing its entry. No null is ever stored, and
            // ISingularNodeLogic::ProcessExecution relies on that when it wraps a single object in
            // a list.
            m_inputs.erase(it);
        }
        if (previous != nullptr) previous->Release();
    } else if (object != nullptr) {
        m_inputs.emplace(port, object);
    }
}

// Takes references of its own, since the execution data that produced the outputs releases its
// references when the run ends.
void NodeExecution::AddRun(Run run) {
    RetainAll(run.outputs);
    m_runs.push_back(std::move(run));
}

void NodeExecution::SetOutputs(ObjectProxyMap outputs) {
    // Retain first, release second: the old and the new map may share objects.
    RetainAll(outputs);
    ReleaseAll(m_outputs);
    m_outputs = std::move(outputs);
}

// With no runs, as when a spread list is empty, all_of is true and the answer rests on m_executed
// and the failure text alone.
bool NodeExecution::Succeeded() const noexcept {
    return m_executed && m_failure.empty() &&
           std::all_of(m_runs.begin(), m_runs.end(), [](const Run& run) { return run.result; });
}

}  // namespace Zavrel::Rule
