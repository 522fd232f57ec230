/*
 * Gives text node logics their common steps around a calculation. Inputs are read through the
 * run's data, problems are localised and attached to a port, and a run ends through one of two
 * functions whose result the logic returns as its own: true after handing out a text, false after
 * a failure.
 */
#include "TextNodeSupport.hpp"

#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>
#include <zavrel/system/L10N.hpp>

namespace Zavrel::TextNodes {

UString ReadText(const Rule::NodeSingularExecutionData& data, const UString& port) {
    const Rule::ObjectProxy* object = data.GetProxyFromInputMap(port);
    if (object == nullptr) return UString();
    return object->GetStringProperty(
        Rule::StringObjectProxyTemplate::GetValuePropertyAttributeName());
}

void ReportOnPort(const Rule::NodeSingularExecutionData& data, const char* source,
                  const UString& port, const Message& message) {
    // Localised at the time of the report; the message itself holds only the key, the English text
    // and the context.
    data.GetHelper()->AddPortValidationError(
        port, UString(System::L10N::Localize(source, message.key, message.english, message.context,
                                             nullptr)));
}

bool FinishWithText(Rule::NodeSingularExecutionData& data, const UString& port,
                    const UString& text) {
    Rule::ObjectProxyMap outputs;
    outputs.emplace(port,
                    Rule::StringObjectProxy::CreateObjectProxy(data.GetHelper()->GetTag(), text));
    data.AddOutput(outputs);
    return true;
}

bool FinishFailed(Rule::Identifier kind) {
    const Rule::NodeTemplate* node = Rule::Templates::FindNodeKind(kind);
    // Only the log line depends on the kind being found and on the level; the result is false
    // either way.
    if (node != nullptr && MACH__checking_level >= 1) {
        // Title and name are printed by length, so neither needs a terminating NUL; the precision
        // of "%.*s" must be an int, hence the casts.
        ERROR_lprintf("+++ Failed to calculate node output data from '%.*s' [%.*s]...\n",
                      static_cast<int>(node->title.size()), node->title.data(),
                      static_cast<int>(node->name.size()), node->name.data());
    }
    return false;
}

}  // namespace Zavrel::TextNodes
