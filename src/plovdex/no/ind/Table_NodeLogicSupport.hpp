#pragma once

// What every node logic shares: reading inputs by port name, the context tag of new objects,
// and the end of an execution (outputs handed to the host, or the failure log line).

#include <vector>

#include <zavrel/rule/NodeSingularExecutionData.hpp>
#include <zavrel/rule/ObjectProxy.hpp>
#include <zavrel/rule/Registration.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table::NodeLogicSupport {

/// Whether the port holds an object (or a list).
bool HasInput(const Rule::NodeSingularExecutionData& data, const UString& port);

/// A single string input's text; `absent` when the port holds nothing.
UString ReadString(const Rule::NodeSingularExecutionData& data, const UString& port,
                   const UString& absent = UString());
/// A single integer input's value; `absent` when the port holds nothing.
int ReadInteger(const Rule::NodeSingularExecutionData& data, const UString& port, int absent = 0);
/// A string list input's texts, in order; none when the port holds nothing.
UStringVector ReadStrings(const Rule::NodeSingularExecutionData& data, const UString& port);
/// An object list input's objects, in list order; none when the port holds nothing.
std::vector<Rule::ObjectProxy*> ReadObjects(const Rule::NodeSingularExecutionData& data,
                                            const UString& port);

/// The context tag from inputs: the tag of the object on the bytewise-first input entry
/// (0 when the node has no input).
tag_t ContextTagFromInputs(const Rule::NodeSingularExecutionData& data);
/// The context tag from the execution helper.
tag_t ContextTagFromHelper(const Rule::NodeSingularExecutionData& data);

/// Enters `object` in the output map under `port` unless it is null.
void PutOutput(Rule::ObjectProxyMap& outputs, const UString& port, Rule::ObjectProxy* object);

/// A message for the user, localised.
UString Localized(const char* source, const char* key, const char* english, const char* context);

/// Ends an execution. A built step hands `outputs` (even empty) to the host and returns true.
/// A failed one writes `failure_log_line` when the checking level is 1 or more (null: no line),
/// does not hand over any output, and returns `result_on_failure`.
bool Finish(Rule::NodeSingularExecutionData& data, bool built, const Rule::ObjectProxyMap& outputs,
            const char* failure_log_line, bool result_on_failure = false);

/// The body of a registration callback: registers one `Logic` for `Template`'s node kind the
/// first time it runs; later runs do nothing. The registrar is destroyed at unload.
template <class Logic, class Template>
void RegisterOnce() {
    static Rule::NodeLogicRegistrar registrar(Template::GetIdentifier(), new Logic());
}

}  // namespace Zavrel::Table::NodeLogicSupport
