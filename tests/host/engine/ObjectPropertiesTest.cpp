// Properties: value objects, a plug-in type's answers, unknown names and kinds, stored values and
// re-creation through a factory.

#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using PropertiesTest = EngineFixture;
using StringTemplate = Rule::StringObjectProxyTemplate;
using IntegerTemplate = Rule::IntegerObjectProxyTemplate;

// Follows a property question through ObjectProxy. Value objects answer from the value they hold,
// plug-in types through their attached implementation, and a value stored on the proxy comes
// before the implementation's answer. The typed getters and SetPropertyValue raise PropertyError
// when the name or the kind does not fit. The later tests cover how an implementation gets
// attached: by the registered factory, by hand, or to an object that so far has only stored
// values.
TEST_F(PropertiesTest, ValueObjectsAnswerAndTakeTheirValue) {
    Rule::ObjectProxy* text = Rule::StringObjectProxy::CreateObjectProxy(0, "Čep");
    EXPECT_EQ(text->GetStringProperty(StringTemplate::GetValuePropertyAttributeName()), "Čep");
    text->SetPropertyValue(StringTemplate::GetValuePropertyAttributeName(), "new");
    EXPECT_EQ(text->GetHostString(), "new");

    Rule::ObjectProxy* number = Rule::IntegerObjectProxy::CreateObjectProxy(0, -7);
    EXPECT_EQ(number->GetIntegerProperty(IntegerTemplate::GetValuePropertyAttributeName()), -7);
    // The same property and value that just read well as -7. The check is on the value, not on the
    // property's kind, for the unsigned reading of 12 below succeeds.
    EXPECT_THROW(number->GetUnsignedIntegerProperty(IntegerTemplate::GetValuePropertyAttributeName()),
                 Rule::PropertyError)
        << "a negative number has no unsigned reading";
    // Values are set as text whatever the property's kind, so "12" is parsed into the integer 12.
    number->SetPropertyValue(IntegerTemplate::GetValuePropertyAttributeName(), "12");
    EXPECT_EQ(number->GetIntegerProperty(IntegerTemplate::GetValuePropertyAttributeName()), 12);
    EXPECT_EQ(number->GetUnsignedIntegerProperty(IntegerTemplate::GetValuePropertyAttributeName()), 12u);
}

TEST_F(PropertiesTest, AnIntegerPropertyRefusesTextsThatAreNotWholeIntegers) {
    Rule::ObjectProxy* number = Rule::IntegerObjectProxy::CreateObjectProxy(0, 1);
    // In turn: nothing at all, digits with a tail, a fraction, a number too large for 32 bits, and
    // a blank. A parser that stops at the first odd character would take "12x" as 12 and "1.5" as
    // 1.
    for (const char* text : {"", "12x", "1.5", "99999999999", " "}) {
        EXPECT_THROW(number->SetPropertyValue(IntegerTemplate::GetValuePropertyAttributeName(), text),
                     Rule::PropertyError)
            << "'" << text << "'";
    }
    // Checked after all five refusals, so parsing has to succeed before the old value is
    // overwritten.
    EXPECT_EQ(number->GetHostInteger(), 1) << "a refused value changes nothing";
}

TEST_F(PropertiesTest, APluginTypeAnswersThroughItsImplementation) {
    Rule::ObjectProxy* note = NewNote("Title", {"A", "B"});
    EXPECT_EQ(note->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "Title");
    EXPECT_EQ(note->GetStringProperties(TableTemplate::GetHeaderPropertyAttributeName()),
              (UStringVector{"A", "B"}));
    auto* rows = note->GetChildObjectProxy(TableTemplate::GetRowsPropertyAttributeName());
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->IsKindOf(Rule::CompositeObjectProxy::ThisClassId));
    // A text property asked for as a child list gives null. This differs from the text and number
    // getters, which raise PropertyError for the wrong kind, so callers must check the pointer.
    EXPECT_EQ(note->GetChildObjectProxy(TableTemplate::GetTitlePropertyAttributeName()), nullptr);
}

// Every wrong question raises PropertyError: names the type lacks, values of another kind, and
// names the implementation does not answer.
TEST_F(PropertiesTest, WrongQuestionsRaisePropertyError) {
    Rule::ObjectProxy* note = NewNote("t");
    Rule::ObjectProxy* text = Rule::StringObjectProxy::CreateObjectProxy(0, "t");
    Rule::ObjectProxy* list = Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{"a"});
    const UString title = TableTemplate::GetTitlePropertyAttributeName();
    const UString header = TableTemplate::GetHeaderPropertyAttributeName();
    const UString rows = TableTemplate::GetRowsPropertyAttributeName();
    // Each question is wrapped in a function so that the loop can run it inside EXPECT_THROW;
    // `what` tells which one failed to raise.
    struct Case {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"unknown name", [&] { note->GetStringProperty("Colour"); }},
        {"list asked as text", [&] { note->GetStringProperty(header); }},
        {"text asked as list", [&] { note->GetStringProperties(title); }},
        {"object list asked as text", [&] { note->GetStringProperty(rows); }},
        {"text asked as number", [&] { note->GetIntegerProperty(title); }},
        {"unknown name set", [&] { note->SetPropertyValue("Colour", "red"); }},
        {"list set from a text", [&] { note->SetPropertyValue(header, "a"); }},
        {"unknown name of a value", [&] { text->GetStringProperty("Title"); }},
        {"property of a list", [&] {
             // The list's elements have a value property, but the list does not answer for them.
             list->GetStringProperty(StringTemplate::GetValuePropertyAttributeName());
         }},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(c.ask(), Rule::PropertyError) << c.what;
    }
}

TEST_F(PropertiesTest, StoredValuesAreAnsweredBeforeTheImplementation) {
    Rule::ObjectProxy* note = NewNote("original", {"A"});
    // The new title is stored on the proxy and does not reach the implementation, which is why the
    // old one can come back below.
    note->SetPropertyValue(TableTemplate::GetTitlePropertyAttributeName(), "changed");
    EXPECT_EQ(note->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "changed");
    // Only the name that was set is covered; the header still comes from the implementation.
    EXPECT_EQ(note->GetStringProperties(TableTemplate::GetHeaderPropertyAttributeName()),
              UStringVector{"A"});
    // Drops the stored title, so the next read falls through to the implementation and finds
    // "original" again.
    note->ClearStoredProperties();
    EXPECT_EQ(note->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "original");
}

TEST_F(PropertiesTest, AStoredObjectIsRecreatedByAttachingAnImplementation) {
    // Made directly instead of through the factory, then filled with stored values only. This is
    // the state that an implementation has to be rebuilt from.
    auto* stored = new Rule::ObjectProxy(TableTemplate::GetIdentifier(), nullptr, 0);
    stored->StoreString(TableTemplate::GetTitlePropertyAttributeName(), "saved");
    stored->StoreStrings(TableTemplate::GetHeaderPropertyAttributeName(), {"X", "Y"});
    Rule::CompositeObjectProxy* rows =
        Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{"r1"});
    stored->StoreChildList(TableTemplate::GetRowsPropertyAttributeName(), rows);
    // The stored list comes back as the same object, not as a copy.
    EXPECT_EQ(stored->GetChildObjectProxy(TableTemplate::GetRowsPropertyAttributeName()), rows);

    Rule::IObjectProxyFactory* factory = Rule::FindObjectProxyFactory(TableTemplate::GetIdentifier());
    ASSERT_NE(factory, nullptr);
    // The order matters from here on: attach the implementation, let it take over the stored
    // values in OnCreateObjectProxy, and only then clear them. Clearing first would leave the note
    // nothing to read.
    factory->AttachObjectProxy(stored);
    ASSERT_NE(stored->GetImplementation(), nullptr);
    stored->GetImplementation()->OnCreateObjectProxy(stored);
    stored->ClearStoredProperties();

    // Looks at the implementation directly, so the proxy's own answers cannot hide values that
    // were never taken over.
    const auto* note = dynamic_cast<const NoteObject*>(stored->GetImplementation());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Title(), "saved");
    EXPECT_EQ(note->Header(), (UStringVector{"X", "Y"}));
    // Nothing is stored any more, so this answer comes from the implementation.
    EXPECT_EQ(stored->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "saved");
}

TEST_F(PropertiesTest, AttachingAnotherImplementationDeletesThePreviousOne) {
    Rule::ObjectProxy* note = NewNote("first", {}, &destroyed);
    // Both implementations share one counter, so exactly 1 means that the first is gone and the
    // second is not.
    auto* second = new NoteObject(&destroyed);
    // Attaching hands the new implementation to the note, which then deletes the one it had; the
    // test must delete neither.
    second->OnAttachObjectProxy(note);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(note->GetImplementation(), second);
}

TEST_F(PropertiesTest, TheFactoryMakesEmptyValuesAndRefusesUnregisteredTypes) {
    Rule::ObjectProxy* text = Rule::Factory::CreateObjectProxy(nullptr, StringTemplate::GetIdentifier());
    EXPECT_EQ(text->GetStringProperty(StringTemplate::GetValuePropertyAttributeName()), "");
    // The first argument is the context object: the new object's context tag is that object's tag,
    // as checked below. Null is accepted where there is no context.
    Rule::ObjectProxy* number =
        Rule::Factory::CreateObjectProxy(text, IntegerTemplate::GetIdentifier());
    EXPECT_EQ(number->GetIntegerProperty(IntegerTemplate::GetValuePropertyAttributeName()), 0);
    EXPECT_EQ(number->GetContextTag(), text->GetTag());

    // For a plug-in type the registered factory supplies the implementation as well, and a fresh
    // one answers with an empty title.
    Rule::ObjectProxy* note = Rule::Factory::CreateObjectProxy(nullptr, TableTemplate::GetIdentifier());
    ASSERT_NE(note->GetImplementation(), nullptr) << "made by the registered factory";
    EXPECT_EQ(note->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "");

    // A type may have a template and still no factory. Creation then raises instead of giving an
    // object without an implementation.
    EXPECT_THROW(Rule::Factory::CreateObjectProxy(nullptr, Table::RowObjectProxyTemplate::GetIdentifier()),
                 Rule::PropertyError);
}

}  // namespace
}  // namespace EngineTest
