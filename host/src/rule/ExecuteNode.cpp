#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/INodeLogic.hpp>
#include <zavrel/rule/NodeExecution.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Registration.hpp>

#include "../l10n/HostText.hpp"
#include "RetainedObjects.hpp"

namespace Zavrel::Rule {
namespace {

void RecordRaised(NodeExecution& execution, const char* what) {
    const NodeTemplate& node = execution.GetTemplate();
    ERROR_lprintf(System::L10N::HostText("rulehost::NodeRaised", "+++ '%.*s' [%.*s] raised: %s\n"),
                  static_cast<int>(node.title.size()), node.title.data(),
                  static_cast<int>(node.name.size()), node.name.data(), what);
    execution.SetFailure(what);
}

}  // namespace

bool ExecuteNode(NodeExecution& execution) {
    if (execution.m_executed) {
        // Executed again: what the previous execution gave and said does not carry over.
        execution.SetOutputs(ObjectProxyMap());
        std::vector<NodeExecution::Run> previous = std::move(execution.m_runs);
        execution.m_runs.clear();
        for (const NodeExecution::Run& run : previous) ReleaseAll(run.outputs);
        execution.m_failure.clear();
        NodeExecutionHelper* fresh = new NodeExecutionHelper();
        fresh->Retain();
        std::swap(fresh, execution.m_helper);
        fresh->Release();
    }
    execution.m_executed = true;
    const NodeTemplate& node = execution.GetTemplate();
    INodeLogic* logic = FindNodeLogic(node.identifier);
    if (logic == nullptr) {
        execution.SetFailure("no node logic is registered for '" + std::string(node.name) + "'");
        return false;
    }
    {
        // Temporaries of the run go with this scope; the execution retains what it keeps.
        ObjectScope temporaries;
        try {
            if (!logic->StartExecution(execution)) {
                if (execution.GetFailure().empty())
                    execution.SetFailure("the execution did not start");
            } else if (!logic->Execute(execution) && execution.Succeeded()) {
                // A logic may fail without a failed run (its own Execute): say so.
                execution.SetFailure("the node logic reported a failure");
            }
        } catch (const std::bad_alloc&) {
            // The node's work is lost, not the run: its memory is back once the node unwound.
            RecordRaised(execution,
                         System::L10N::HostText("rulehost::OutOfMemory", "out of memory"));
        } catch (const std::exception& raised) {
            RecordRaised(execution, raised.what());
        } catch (...) {
            RecordRaised(execution, "an exception of unknown type");
        }
    }
    return execution.Succeeded();
}

}  // namespace Zavrel::Rule
