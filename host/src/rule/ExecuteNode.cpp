#include <exception>
#include <string>

#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/INodeLogic.hpp>
#include <zavrel/rule/NodeExecution.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Registration.hpp>

namespace Zavrel::Rule {
namespace {

void RecordRaised(NodeExecution& execution, const char* what) {
    const NodeTemplate& node = execution.GetTemplate();
    ERROR_lprintf("+++ '%.*s' [%.*s] raised: %s\n", static_cast<int>(node.title.size()),
                  node.title.data(), static_cast<int>(node.name.size()), node.name.data(), what);
    execution.SetFailure(what);
}

}  // namespace

bool ExecuteNode(NodeExecution& execution) {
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
                if (execution.GetFailure().empty()) execution.SetFailure("the execution did not start");
            } else if (!logic->Execute(execution) && execution.Succeeded()) {
                // A logic may fail without a failed run (its own Execute): say so.
                execution.SetFailure("the node logic reported a failure");
            }
        } catch (const std::exception& raised) {
            RecordRaised(execution, raised.what());
        } catch (...) {
            RecordRaised(execution, "an exception of unknown type");
        }
    }
    return execution.Succeeded();
}

}  // namespace Zavrel::Rule
