/*
 * Supplies tests with an object whose properties come from two plain fields, made either filled,
 * through NewNote, or from a tag, through the factory. The base fixture counts live objects before
 * it opens its scope and compares the count after closing it, so an object left behind fails the
 * test that made it. The derived fixture owns the executions it runs and drops them before that
 * comparison, because an execution keeps its inputs alive beyond a scope.
 */
#pragma once

// What the engine tests run against: a small object type behind the Table identifier (as a
// plug-in would supply it) with its factory, and a fixture that registers it, opens a scope and
// captures the log.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <plovdex_test/LogCapture.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>
#include <zavrel/rule/NodeExecution.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/OrvoObjectProxy.hpp>
#include <zavrel/rule/PropertyUtils.hpp>
#include <zavrel/rule/Registration.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>

namespace EngineTest {

using namespace Zavrel;
using TableTemplate = Table::TableObjectProxyTemplate;

/// A table with a title and a header; counts its destruction into a caller's counter.
class NoteObject final : public Rule::OrvoObjectProxy {
public:
    explicit NoteObject(int* destroyed = nullptr, unsigned int own_tag = 0)
        : m_destroyed(destroyed), m_own_tag(own_tag) {}
    ~NoteObject() override {
        // Without a counter nothing is recorded; with one, the int must outlive this object, since
        // it is written here.
        if (m_destroyed != nullptr) ++*m_destroyed;
    }

    void Fill(UString title, UStringVector header) {
        m_title = std::move(title);
        m_header = std::move(header);
    }
    const UString& Title() const noexcept { return m_title; }
    const UStringVector& Header() const noexcept { return m_header; }

    // Builds a new property from the current fields on each matching call: a plain one for the
    // title, a composite one for the header because it is a list. An unknown name gives null.
    Rule::Property* GetProperty(Rule::ObjectProxy* object, const UString& name) const override {
        if (name == TableTemplate::GetTitlePropertyAttributeName()) {
            Rule::Property* property = Rule::Factory::CreateProperty(object, name);
            Rule::PropertyUtils::SetValue(property, m_title);
            return property;
        }
        if (name == TableTemplate::GetHeaderPropertyAttributeName()) {
            Rule::Property* property = Rule::Factory::CreateCompositeProperty(object, name);
            Rule::PropertyUtils::SetValue(property, m_header);
            return property;
        }
        if (name == TableTemplate::GetIdentifierPropertyAttributeName()) {
            // This method is const, so the cast is what lets ProcessCreateTag be called on a
            // mutable object.
            return const_cast<NoteObject*>(this)->ProcessCreateTag(object);
        }
        return nullptr;
    }
    /// Rows: a new list of the header's texts on every call.
    Rule::ObjectProxy* GetChildObjectProxy(Rule::ObjectProxy*, const UString& name) const override {
        if (!(name == TableTemplate::GetRowsPropertyAttributeName())) return nullptr;
        return Rule::StringObjectProxy::CreateObjectProxy(0, m_header);
    }
    UString GetUniqueName() const override { return "Test::NoteObject"; }
    UString GetConciseDescription(const Rule::ObjectProxy*) const override {
        return UString(std::string_view("note " + m_title.str()));
    }

    // The reverse of GetProperty: takes title and header from the object's properties under the
    // same two names, replacing what Fill may have set.
    void OnCreateObjectProxy(Rule::ObjectProxy* object) override {
        m_title = object->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName());
        m_header = object->GetStringProperties(TableTemplate::GetHeaderPropertyAttributeName());
    }
    // Creation from a tag leaves the fields as they are, so a fresh note stays without title and
    // header.
    void OnCreateObjectProxy(unsigned int) override {}

private:
    unsigned int CreateTag(Rule::ObjectProxy*) const override { return m_own_tag; }

    int* m_destroyed;
    unsigned int m_own_tag;
    UString m_title;
    UStringVector m_header;
};

class NoteFactory final : public Rule::IObjectProxyFactory {
public:
    // The new NoteObject is only a candidate. If the tag names a live object of this type,
    // OnCreateWithTag returns that object and deletes the candidate; otherwise the candidate
    // stands behind a null-flagged object.
    Rule::ObjectProxy* CreateObjectProxy(unsigned int tag) override {
        return (new NoteObject())->OnCreateWithTag(GetIdentifier(), tag);
    }
    Rule::CompositeObjectProxy* CreateCompositeObjectProxy(unsigned int context_tag,
                                                           const Rule::TagVector& tags) override {
        auto* list = Rule::Factory::CreateCompositeObjectProxy(
            OM::TagToTypedPointer(context_tag, OM::Object::ThisClassId), GetIdentifier());
        // Appends one object per tag in the given order, so a tag listed twice takes two places in
        // the list.
        for (unsigned int tag : tags) list->Append(CreateObjectProxy(tag));
        return list;
    }
    void AttachObjectProxy(Rule::ObjectProxy* object) override {
        (new NoteObject())->OnAttachObjectProxy(object);
    }
    Rule::Identifier GetIdentifier() override { return TableTemplate::GetIdentifier(); }
    UString GetUniqueName() override { return "Test::NoteObject"; }
};

/// A new note object for a context tag.
inline Rule::ObjectProxy* NewNote(const UString& title, UStringVector header = {},
                                  int* destroyed = nullptr, unsigned int context_tag = 0) {
    auto* note = new NoteObject(destroyed);
    // Filled before OnCreate, so the host object has its title and header from the moment it
    // exists.
    note->Fill(title, std::move(header));
    return note->OnCreate(TableTemplate::GetIdentifier(), context_tag);
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_log.emplace();
        // Taken before the scope opens, so that objects made during the test are not part of the
        // baseline.
        m_live_before = OM::LiveObjectCount();
        m_scope.emplace();
    }
    void TearDown() override {
        // The scope must close before the count is compared, as it still holds the test's objects.
        // The log capture goes after it and so is still in place while the scope closes.
        m_scope.reset();
        m_log.reset();
        EXPECT_EQ(OM::LiveObjectCount(), m_live_before) << "objects outlived the test's scope";
    }

    const std::vector<std::string>& Log() const noexcept { return m_log->Lines(); }

    /// Counts destroyed note implementations; outlives the test's scope, as the notes may.
    int destroyed = 0;
    // A member, so it is constructed before SetUp runs and its factory is not created between the
    // two counts.
    Rule::ObjectProxyFactoryRegistrant m_factory{new NoteFactory()};
    Diagnostics::CheckingLevelScope m_checking{1};

private:
    // Optional so that SetUp and TearDown decide when the scope opens and closes, rather than the
    // fixture's construction and destruction.
    std::optional<Rule::ObjectScope> m_scope;
    std::optional<PlovdexTest::LogCapture> m_log;
    std::size_t m_live_before = 0;
};

/// The engine fixture that also runs nodes: each execution stays alive for the test.
class ExecutionFixture : public EngineFixture {
protected:
    using Inputs = std::vector<std::pair<UString, Rule::ObjectProxy*>>;

    // The returned reference stays valid across later calls: the vector may move its unique_ptr
    // elements when it grows, but not the executions they point to.
    Rule::NodeExecution& Run(Rule::Identifier kind, const Inputs& inputs) {
        m_executions.push_back(std::make_unique<Rule::NodeExecution>(kind));
        Rule::NodeExecution& execution = *m_executions.back();
        // A null object is passed on as well and leaves its port without an input.
        for (const auto& [port, object] : inputs) execution.SetInput(port, object);
        // The result is dropped here because tests read it from the execution through Succeeded.
        Rule::ExecuteNode(execution);
        return execution;
    }
    static Rule::ObjectProxy* Text(std::string_view text) {
        return Rule::StringObjectProxy::CreateObjectProxy(0, UString(text));
    }
    static Rule::ObjectProxy* Texts(UStringVector texts) {
        return Rule::StringObjectProxy::CreateObjectProxy(0, texts);
    }
    /// The object on an output port of an execution, or null.
    static Rule::ObjectProxy* Output(const Rule::NodeExecution& execution, const UString& port) {
        auto it = execution.GetOutputs().find(port);
        return it == execution.GetOutputs().end() ? nullptr : it->second;
    }

    void TearDown() override {
        // Executions hold their inputs, so they are dropped first; otherwise the base fixture
        // would still count those objects as live.
        m_executions.clear();
        EngineFixture::TearDown();
    }

private:
    std::vector<std::unique_ptr<Rule::NodeExecution>> m_executions;
};

}  // namespace EngineTest
