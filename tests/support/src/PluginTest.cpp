/*
 * Runs single rule nodes of the plug-in inside a test fixture and gathers what they did into one
 * plain result. SetUp loads the library and builds the per-test state, the small factories build
 * input objects, and Run feeds these to a node, executes it and copies its outputs, warnings and
 * errors into a NodeOutcome. Tests then read ports through the outcome's lookups, or turn objects
 * into text with Print and Describe.
 */
#include <plovdex_test/PluginTest.hpp>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/ObjectPrintContext.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

namespace PlovdexTest {

Rule::ObjectProxy* NodeOutcome::Output(const UString& port) const {
    auto it = outputs.find(port);
    return it == outputs.end() ? nullptr : it->second;
}

// Gives null both for a port without output and for an output that is not a composite; the class
// check is what makes the downcast valid.
Rule::CompositeObjectProxy* NodeOutcome::OutputList(const UString& port) const {
    Rule::ObjectProxy* object = Output(port);
    if (object == nullptr || !object->IsKindOf(Rule::CompositeObjectProxy::ThisClassId)) {
        return nullptr;
    }
    return static_cast<Rule::CompositeObjectProxy*>(object);
}

void PluginTest::LoadPlugin() {
    // Kept for the program's life: objects and registrations of the plug-in are used until exit.
    static auto* plugin =
        new Zavrel::System::PluginLibrary(PLOVDEX_BINARY_DIR "/lib/libplovdex.so");
    (void)plugin;
}

// The plug-in is loaded first, because tests use its registrations. TearDown releases the three
// members in reverse order, so the log outlives the other two.
void PluginTest::SetUp() {
    LoadPlugin();
    m_log.emplace();
    m_checking.emplace(1);
    m_scope.emplace();
}

void PluginTest::TearDown() {
    m_scope.reset();
    m_checking.reset();
    m_log.reset();
}

Rule::ObjectProxy* PluginTest::String(const UString& value) {
    return Rule::StringObjectProxy::CreateObjectProxy(0, value);
}

Rule::ObjectProxy* PluginTest::Integer(int value) {
    return Rule::IntegerObjectProxy::CreateObjectProxy(0, value);
}

Rule::CompositeObjectProxy* PluginTest::Strings(const UStringVector& values) {
    return Rule::StringObjectProxy::CreateObjectProxy(0, values);
}

Rule::CompositeObjectProxy* PluginTest::Integers(const std::vector<int>& values) {
    return Rule::IntegerObjectProxy::CreateObjectProxy(
        0, Rule::IntVector(values.begin(), values.end()));
}

Rule::CompositeObjectProxy* PluginTest::List(Rule::Identifier type,
                                             const std::vector<Rule::ObjectProxy*>& objects) {
    auto* list = new Rule::CompositeObjectProxy(type, 0, UString());
    list->Set(objects);
    return list;
}

// The outcome shares ownership of the execution, which therefore stays alive while the outcome or
// a copy of it does. Results are gathered whether or not the node succeeded.
NodeOutcome PluginTest::Run(Rule::Identifier kind,
                            std::vector<std::pair<UString, Rule::ObjectProxy*>> inputs) {
    NodeOutcome outcome;
    outcome.execution = std::make_shared<Rule::NodeExecution>(kind);
    Rule::NodeExecution& execution = *outcome.execution;
    for (const auto& [port, object] : inputs) execution.SetInput(port, object);
    outcome.succeeded = Rule::ExecuteNode(execution);
    for (const Rule::NodeExecution::Run& run : execution.GetRuns()) {
        outcome.run_results.push_back(run.result);
        // One run that added output is enough to set the flag, while run_results keeps an entry
        // for each run in order.
        outcome.output_added = outcome.output_added || run.output_added;
    }
    outcome.outputs = execution.GetOutputs();
    const Rule::NodeExecutionHelper& helper = *execution.GetHelper();
    for (const UString& warning : helper.GetWarnings()) outcome.warnings.push_back(warning.str());
    for (const auto& error : helper.GetPortValidationErrors()) {
        std::string& text = outcome.port_errors[error.port.str()];
        // Several errors on one port share an entry: "a" then "b" becomes "a", a newline and "b".
        if (!text.empty()) text += '\n';
        text += error.text.str();
    }
    outcome.failure = execution.GetFailure();
    outcome.helper_tag = helper.GetTag();
    return outcome;
}

// Null gives an empty string, and an object without an implementation falls back to its name.
// Describe returns an empty string in both cases.
std::string PluginTest::Print(const Rule::ObjectProxy* object) {
    Rule::ObjectPrintContext context;
    if (object == nullptr) return std::string();
    if (const Rule::IObjectProxy* implementation = object->GetImplementation()) {
        implementation->PrintDetails(object, &context);
    } else {
        context.Print(object->GetName());
    }
    return context.GetText();
}

std::string PluginTest::Describe(const Rule::ObjectProxy* object) {
    if (object == nullptr || object->GetImplementation() == nullptr) return std::string();
    return object->GetImplementation()->GetConciseDescription(object).str();
}

}  // namespace PlovdexTest
