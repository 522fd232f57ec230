#pragma once

/// Test support for plug-in tests: run nodes through the host, as the runner does.
///
/// Derive a fixture from `PlovdexTest::PluginTest` (or use it directly with TEST_F):
///   - the plug-in (PLOVDEX_BINARY_DIR "/lib/libplovdex.so") is loaded once per test program
///     and stays loaded for the program's life;
///   - every test runs inside its own `Rule::ObjectScope` (objects made by the test go when it
///     ends) with the checking level set to 1;
///   - every host log line written during the test is kept, as written (with its line feed),
///     in `LogLines()`.
///
/// Helpers (objects made for no context, owned by the test's scope):
///   String("a"), Integer(3), Strings({"a", "b"}), Integers({1, 2}),
///   List(type, {objects...}) — a list of objects of `type` (Rule::Identifier);
///   Run(kind, {{port, object}, ...}) — one execution of a node kind via ExecuteNode, giving a
///     `NodeOutcome` (success, each run's result, outputs, warnings, port errors, failure);
///   Print(object) — the object's print-out; Describe(object) — its one-line description.
///
/// Example:
///   TEST_F(PluginTest, ReadsAFile) {
///       auto outcome = Run(Table::ReadTableNodeTemplate::GetIdentifier(),
///                          {{Table::ReadTableNodeTemplate::GetFileInputName(), String(path)}});
///       ASSERT_TRUE(outcome.succeeded) << outcome.failure;
///       Rule::ObjectProxy* table =
///       outcome.Output(Table::ReadTableNodeTemplate::GetTableOutputName());
///   }

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <plovdex_test/LogCapture.hpp>
#include <string>
#include <utility>
#include <vector>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/NodeExecution.hpp>
#include <zavrel/rule/ObjectProxy.hpp>
#include <zavrel/rule/ObjectProxyMap.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>

namespace PlovdexTest {

using Zavrel::UString;
using Zavrel::UStringVector;
namespace Rule = Zavrel::Rule;

/// What one execution of a node gave.
struct NodeOutcome {
    /// ExecuteNode's result: the node ran and every run returned true.
    bool succeeded = false;
    /// The result of each run of CalculateNodeOutputs, in run order.
    std::vector<bool> run_results;
    /// Whether any run handed an output map to the host (AddOutput), even an empty one.
    bool output_added = false;
    /// The execution's outputs by port name (one run: its objects; several runs: one list per
    /// output port). Alive as long as this outcome is.
    Rule::ObjectProxyMap outputs;
    std::vector<std::string> warnings;
    /// Port validation errors, port name to text (several for one port are joined by "\n").
    std::map<std::string, std::string> port_errors;
    /// The failure the host recorded (a raised exception, unequal lists...), or "".
    std::string failure;
    /// The context tag of the execution helper (for checking which context results got).
    Zavrel::tag_t helper_tag = 0;

    /// The object on an output port, or null.
    Rule::ObjectProxy* Output(const UString& port) const;
    /// The list on an output port, or null when the port holds none or a single object.
    Rule::CompositeObjectProxy* OutputList(const UString& port) const;

    std::shared_ptr<Rule::NodeExecution> execution;  // keeps the outputs alive
};

class PluginTest : public ::testing::Test {
public:
    /// Loads the plug-in if this program has not yet (also usable from a test environment).
    static void LoadPlugin();

protected:
    void SetUp() override;
    void TearDown() override;

    /// Every log line written since the test began, exactly as written.
    const std::vector<std::string>& LogLines() const noexcept { return m_log->Lines(); }
    void ClearLogLines() noexcept { m_log->Clear(); }

    static Rule::ObjectProxy* String(const UString& value);
    static Rule::ObjectProxy* Integer(int value);
    static Rule::CompositeObjectProxy* Strings(const UStringVector& values);
    static Rule::CompositeObjectProxy* Integers(const std::vector<int>& values);
    static Rule::CompositeObjectProxy* List(Rule::Identifier type,
                                            const std::vector<Rule::ObjectProxy*>& objects);

    /// Runs the node kind once through the host with these inputs (null objects are left out).
    static NodeOutcome Run(Rule::Identifier kind,
                           std::vector<std::pair<UString, Rule::ObjectProxy*>> inputs);

    /// The object's print-out through an ObjectPrintContext.
    static std::string Print(const Rule::ObjectProxy* object);
    /// The object's one-line description ("" for host values).
    static std::string Describe(const Rule::ObjectProxy* object);

private:
    std::optional<Zavrel::Diagnostics::CheckingLevelScope> m_checking;
    std::optional<Rule::ObjectScope> m_scope;
    std::optional<LogCapture> m_log;
};

}  // namespace PlovdexTest
