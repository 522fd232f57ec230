// Tags: given lazily, looked up by class, freed with their object; pointer class assertions.

#include <zavrel/om/Object.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/NodeExecutionHelper.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using TagsTest = EngineFixture;

// Covers the tag, a number that stands for an object and can be looked up again. GetTag assigns
// one at first use, TagToTypedPointer turns it back into a pointer if the class fits, and
// destroying the object makes the lookup answer null. Pointer class assertions and display names
// are checked here too.
TEST_F(TagsTest, AnObjectGetsItsTagOnlyWhenAskedAndKeepsIt) {
    Rule::ObjectProxy* note = NewNote("n");
    // PeekTag reads without assigning, and 0 means that there is no tag yet.
    EXPECT_EQ(note->PeekTag(), 0u);
    const tag_t tag = note->GetTag();
    EXPECT_NE(tag, 0u);
    EXPECT_EQ(note->PeekTag(), tag);
    EXPECT_EQ(note->GetTag(), tag);
    EXPECT_NE(NewNote("other")->GetTag(), tag);
}

TEST_F(TagsTest, TheIdentifierPropertyIsTheTagUnlessTheTypeGivesItsOwn) {
    Rule::ObjectProxy* note = NewNote("n");
    EXPECT_EQ(note->GetUnsignedIntegerProperty(TableTemplate::GetIdentifierPropertyAttributeName()),
              note->GetTag());

    // The second argument is an identifier of the note's own. The property then answers 4242 where
    // the note above, which has none, answers its tag.
    auto* own = new NoteObject(nullptr, 4242);
    Rule::ObjectProxy* with_own = own->OnCreate(TableTemplate::GetIdentifier(), 0);
    EXPECT_EQ(
        with_own->GetUnsignedIntegerProperty(TableTemplate::GetIdentifierPropertyAttributeName()),
        4242u);

    Rule::ObjectProxy* text = Rule::StringObjectProxy::CreateObjectProxy(0, "t");
    EXPECT_EQ(text->GetUnsignedIntegerProperty(
                  Rule::StringObjectProxyTemplate::GetIdentifierPropertyAttributeName()),
              text->GetTag());
}

TEST_F(TagsTest, TagToTypedPointerAnswersOnlyForTheClassAndItsBases) {
    Rule::ObjectProxy* note = NewNote("n");
    Rule::CompositeObjectProxy* list =
        Rule::Factory::CreateCompositeObjectProxy(nullptr, TableTemplate::GetIdentifier());
    const tag_t note_tag = note->GetTag();
    const tag_t list_tag = list->GetTag();

    EXPECT_EQ(OM::TagToTypedPointer(note_tag, OM::Object::ThisClassId), note);
    EXPECT_EQ(OM::TagToTypedPointer(note_tag, Rule::ObjectProxy::ThisClassId), note);
    // A note is an ObjectProxy but no list, so asking for the derived class gives null. The
    // reverse works: a list's tag answers for its base class.
    EXPECT_EQ(OM::TagToTypedPointer(note_tag, Rule::CompositeObjectProxy::ThisClassId), nullptr);
    EXPECT_EQ(OM::TagToTypedPointer(list_tag, Rule::ObjectProxy::ThisClassId), list);
    EXPECT_EQ(OM::TagToTypedPointer(list_tag, Rule::NodeExecutionHelper::ThisClassId), nullptr);
    // Tag 0 belongs to no object, so even the most general class finds nothing.
    EXPECT_EQ(OM::TagToTypedPointer(0, OM::Object::ThisClassId), nullptr);
}

TEST_F(TagsTest, ADestroyedObjectsTagNamesNothing) {
    tag_t tag = 0;
    {
        Rule::ObjectScope scope;
        // Only the number is carried out of the block, since a pointer would dangle once the scope
        // closes.
        tag = NewNote("gone")->GetTag();
        // Shows that the lookup worked while the note lived; without this the null below would
        // prove little.
        ASSERT_NE(OM::TagToTypedPointer(tag, OM::Object::ThisClassId), nullptr);
    }
    EXPECT_EQ(OM::TagToTypedPointer(tag, OM::Object::ThisClassId), nullptr);
}

TEST_F(TagsTest, ThePointerClassAssertionFailsForAnotherClassWhileCheckingIsOn) {
    Rule::ObjectProxy* note = NewNote("n");
    EXPECT_NO_THROW(OM_assert_ptr_class(note, Rule::ObjectProxy::ThisClassId));
    EXPECT_THROW(OM_assert_ptr_class(note, Rule::CompositeObjectProxy::ThisClassId),
                 AssertionFailure);
    const Rule::ObjectProxy* none = nullptr;
    // A null pointer fails the assertion even though its static type is right.
    EXPECT_THROW(OM_assert_ptr_class(none, Rule::ObjectProxy::ThisClassId), AssertionFailure);
    ASSERT_FALSE(Log().empty()) << "a failed assertion is logged";

    Diagnostics::CheckingLevelScope off(0);
    // The very call that raised above passes at level 0, so code must not count on this assertion
    // to stop a wrong pointer.
    EXPECT_NO_THROW(OM_assert_ptr_class(note, Rule::CompositeObjectProxy::ThisClassId));
}

TEST_F(TagsTest, NamesJoinTheTypesDisplayNameAndTheTag) {
    Rule::ObjectProxy* note = NewNote("n");
    EXPECT_EQ(note->GetName(), UString(std::string_view("Table " + std::to_string(note->GetTag()))));
    auto* list = Rule::Factory::CreateCompositeObjectProxy(nullptr, TableTemplate::GetIdentifier());
    // The list was made with the table identifier but is still named "List"; a list with tag 12
    // would read "List 12".
    EXPECT_EQ(list->GetName(), UString(std::string_view("List " + std::to_string(list->GetTag()))));
}

}  // namespace
}  // namespace EngineTest
