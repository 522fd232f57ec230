#pragma once

// What every node logic shares: reading inputs by port name, the context tag of new objects,
// and the end of an execution (outputs handed to the host, or the failure log line).

#include <cstddef>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <vector>
#include <zavrel/rule/NodeSingularExecutionData.hpp>
#include <zavrel/rule/ObjectProxy.hpp>
#include <zavrel/rule/Registration.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Table::NodeLogicSupport {

/// Whether the port holds an object (or a list).
bool HasInput(const Rule::NodeSingularExecutionData& data, const UString& port);

/// Whether a required input port holds an object (or a list). Its presence is a precondition,
/// tested by an assertion while the checking level is non-zero; with the level at 0 an absent
/// input answers false, so that the caller can fail without reading a value that is not there.
bool HasRequiredInput(const Rule::NodeSingularExecutionData& data, const UString& port);

/// A single string input's text; `absent` when the port holds nothing.
UString ReadString(const Rule::NodeSingularExecutionData& data, const UString& port,
                   const UString& absent = UString());
/// A single integer input's value; `absent` when the port holds nothing.
int ReadInteger(const Rule::NodeSingularExecutionData& data, const UString& port, int absent = 0);
/// A string list input's texts, in order; none when the port holds nothing.
UStringVector ReadStrings(const Rule::NodeSingularExecutionData& data, const UString& port);
/// The same readers for required inputs: the presence of the input is asserted first
/// (HasRequiredInput), and an absent one reads as for an optional input.
UString ReadRequiredString(const Rule::NodeSingularExecutionData& data, const UString& port);
int ReadRequiredInteger(const Rule::NodeSingularExecutionData& data, const UString& port);
UStringVector ReadRequiredStrings(const Rule::NodeSingularExecutionData& data, const UString& port);

/// The object on a required single-object input port, its presence asserted first
/// (HasRequiredInput); null when it is absent.
Rule::ObjectProxy* ReadRequiredObject(const Rule::NodeSingularExecutionData& data,
                                      const UString& port);

/// An object list input's objects, in list order; none when the port holds nothing.
std::vector<Rule::ObjectProxy*> ReadObjects(const Rule::NodeSingularExecutionData& data,
                                            const UString& port);
/// The same for a required object list input, its presence asserted first.
std::vector<Rule::ObjectProxy*> ReadRequiredObjects(const Rule::NodeSingularExecutionData& data,
                                                    const UString& port);

/// The context tag from inputs: the tag of the object on the bytewise-first input entry
/// (0 when the node has no input).
tag_t ContextTagFromInputs(const Rule::NodeSingularExecutionData& data);
/// The context tag from the execution helper.
tag_t ContextTagFromHelper(const Rule::NodeSingularExecutionData& data);

/// The execution helper, which takes the node's messages and is a context of new objects. Its
/// presence is a precondition, tested by an assertion while the checking level is non-zero.
Rule::NodeExecutionHelper& Helper(const Rule::NodeSingularExecutionData& data);

/// Enters `object` in the output map under `port` unless it is null.
void PutOutput(Rule::ObjectProxyMap& outputs, const UString& port, Rule::ObjectProxy* object);

/// A message for the user, localised.
UString Localized(const char* source, const char* key, const char* english, const char* context);

/// A row's cells brought to `width`: the first `width` of them, with empty texts appended when
/// there are fewer.
UStringVector CellsFittedToWidth(CellsView cells, std::size_t width);

/// Ends an execution. A built step hands `outputs` (even empty) to the host and returns true.
/// A failed one writes `failure_log_line` when the checking level is 1 or more (null: no line),
/// does not hand over any output, and returns `result_on_failure`.
bool Finish(Rule::NodeSingularExecutionData& data, bool built, const Rule::ObjectProxyMap& outputs,
            const char* failure_log_line, bool result_on_failure = false);

/// Ends an execution whose build step succeeded with one new object: the object (unless null)
/// under `port`, handed to the host; true.
bool FinishWithOutput(Rule::NodeSingularExecutionData& data, const UString& port,
                      Rule::ObjectProxy* object);

/// The body of a registration callback: registers one `Logic` for `Template`'s node kind the
/// first time it runs; later runs do nothing. The registrar is destroyed at unload.
template <class Logic, class Template>
void RegisterOnce() {
    static Rule::NodeLogicRegistrar registrar(Template::GetIdentifier(), new Logic());
}

}  // namespace Zavrel::Table::NodeLogicSupport
