/*
 * Collects the texts standing on one input port, in the order of the list when there is one; a
 * port the execution does not have gives an empty result.
 */
#include "run/PortFileNames.hpp"

#include "report/ObjectDescription.hpp"

namespace Zavrel::Runner {

std::vector<std::string> PortFileNames(const Rule::NodeExecution& execution, const UString& port) {
    std::vector<std::string> names;
    const auto input = execution.GetInputs().find(port);
    if (input == execution.GetInputs().end()) return names;
    // Null and non-text values are skipped, so the result may be shorter than the list and its
    // positions need not match the elements.
    const auto add = [&names](const Rule::ObjectProxy* file) {
        if (file && file->GetValueKind() == Rule::ObjectProxy::ValueKind::String) {
            names.push_back(file->GetHostString().str());
        }
    };
    if (const Rule::CompositeObjectProxy* list = AsList(input->second)) {
        for (const Rule::ObjectProxy* file : list->Elements()) add(file);
    } else {
        add(input->second);
    }
    return names;
}

}  // namespace Zavrel::Runner
