/*
 * Moves data between the host's execution record and the node logics: input ports are read into
 * plain values, and finished objects go back through an output map. The readers for required
 * inputs run a presence assertion and then call the optional reader, so once the assertion lets
 * execution go on, an absent input gives the same fallback on both paths. On the way out,
 * PutOutput fills the map and Finish hands it to the host only for a built step. No state is kept
 * here between calls.
 */
#include <algorithm>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>
#include <zavrel/system/L10N.hpp>

namespace Zavrel::Table::NodeLogicSupport {

bool HasInput(const Rule::NodeSingularExecutionData& data, const UString& port) {
    // Single objects and lists have separate lookups, so a port counts as filled when either one
    // finds something.
    return data.GetProxyFromInputMap(port) != nullptr ||
           data.GetCompositeProxyFromInputMap(port) != nullptr;
}

bool HasRequiredInput(const Rule::NodeSingularExecutionData& data, const UString& port) {
    const bool present = HasInput(data, port);
    ZAVREL_ASSERT(present);
    return present;
}

UString ReadString(const Rule::NodeSingularExecutionData& data, const UString& port,
                   const UString& absent) {
    const Rule::ObjectProxy* object = data.GetProxyFromInputMap(port);
    if (object == nullptr) return absent;
    return object->GetStringProperty(
        Rule::StringObjectProxyTemplate::GetValuePropertyAttributeName());
}

int ReadInteger(const Rule::NodeSingularExecutionData& data, const UString& port, int absent) {
    const Rule::ObjectProxy* object = data.GetProxyFromInputMap(port);
    if (object == nullptr) return absent;
    return object->GetIntegerProperty(
        Rule::IntegerObjectProxyTemplate::GetValuePropertyAttributeName());
}

UStringVector ReadStrings(const Rule::NodeSingularExecutionData& data, const UString& port) {
    const Rule::CompositeObjectProxy* list = data.GetCompositeProxyFromInputMap(port);
    if (list == nullptr) return {};
    return Rule::StringObjectProxy::GetStrings(list);
}

UString ReadRequiredString(const Rule::NodeSingularExecutionData& data, const UString& port) {
    // The answer is not needed: the call serves for its assertion, and ReadString handles an
    // absent input itself.
    HasRequiredInput(data, port);
    return ReadString(data, port);
}

int ReadRequiredInteger(const Rule::NodeSingularExecutionData& data, const UString& port) {
    HasRequiredInput(data, port);
    return ReadInteger(data, port);
}

UStringVector ReadRequiredStrings(const Rule::NodeSingularExecutionData& data,
                                  const UString& port) {
    HasRequiredInput(data, port);
    return ReadStrings(data, port);
}

Rule::ObjectProxy* ReadRequiredObject(const Rule::NodeSingularExecutionData& data,
                                      const UString& port) {
    Rule::ObjectProxy* object = data.GetProxyFromInputMap(port);
    // Tests the single-object lookup alone, whereas HasRequiredInput would also be satisfied by a
    // list.
    ZAVREL_ASSERT(object != nullptr);
    return object;
}

std::vector<Rule::ObjectProxy*> ReadObjects(const Rule::NodeSingularExecutionData& data,
                                            const UString& port) {
    std::vector<Rule::ObjectProxy*> objects;
    if (const Rule::CompositeObjectProxy* list = data.GetCompositeProxyFromInputMap(port)) {
        list->Get(objects);
    }
    return objects;
}

std::vector<Rule::ObjectProxy*> ReadRequiredObjects(const Rule::NodeSingularExecutionData& data,
                                                    const UString& port) {
    HasRequiredInput(data, port);
    return ReadObjects(data, port);
}

tag_t ContextTagFromInputs(const Rule::NodeSingularExecutionData& data) {
    const Rule::ObjectProxyMap& inputs = data.GetInput();
    // Only the first entry counts: if its object is null the tag is 0, even when later entries
    // hold objects.
    if (inputs.empty() || inputs.begin()->second == nullptr) return 0;
    return inputs.begin()->second->GetTag();
}

tag_t ContextTagFromHelper(const Rule::NodeSingularExecutionData& data) {
    ZAVREL_ASSERT(data.GetHelper() != nullptr);
    return data.GetHelper() != nullptr ? data.GetHelper()->GetTag() : 0;
}

Rule::NodeExecutionHelper& Helper(const Rule::NodeSingularExecutionData& data) {
    ZAVREL_ASSERT(data.GetHelper() != nullptr);
    return *data.GetHelper();
}

void PutOutput(Rule::ObjectProxyMap& outputs, const UString& port, Rule::ObjectProxy* object) {
    // A null object leaves the port without an entry; a second object for the same port replaces
    // the first.
    if (object != nullptr) outputs[port] = object;
}

UString Localized(const char* source, const char* key, const char* english, const char* context) {
    return UString(System::L10N::Localize(source, key, english, context, nullptr));
}

UStringVector CellsFittedToWidth(CellsView cells, std::size_t width) {
    UStringVector fitted;
    fitted.reserve(width);
    // The loop stops at whichever ends first, the cells or the width, so the resize below can only
    // grow the row. With width 3, cells a, b become a, b and an empty text, while a, b, c, d
    // become a, b, c.
    for (auto cell = cells.begin(); cell != cells.end() && fitted.size() < width; ++cell) {
        fitted.emplace_back(cell.Bytes());
    }
    fitted.resize(width);
    return fitted;
}

bool Finish(Rule::NodeSingularExecutionData& data, bool built, const Rule::ObjectProxyMap& outputs,
            const char* failure_log_line, bool result_on_failure) {
    if (built) {
        data.AddOutput(outputs);
        return true;
    }
    if (failure_log_line != nullptr && MACH__checking_level >= 1) {
        // The line is passed as an argument, not as the format, so a percent sign in it is printed
        // as it stands.
        ERROR_lprintf("%s", failure_log_line);
    }
    // The outputs are dropped here even if some were filled in; passing true lets a caller end
    // without outputs and still report success.
    return result_on_failure;
}

bool FinishWithOutput(Rule::NodeSingularExecutionData& data, const UString& port,
                      Rule::ObjectProxy* object) {
    Rule::ObjectProxyMap outputs;
    PutOutput(outputs, port, object);
    return Finish(data, true, outputs, nullptr);
}

}  // namespace Zavrel::Table::NodeLogicSupport
