// How implementations come to stand behind host objects: OnCreate, OnCreateWithTag and the
// populated tag.

#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/ObjectPrintContext.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using CreationTest = EngineFixture;

TEST_F(CreationTest, OnCreateGivesANewObjectForTheContext) {
    auto* implementation = new NoteObject();
    // 31 is a context tag that the new object merely records; the object is real, not
    // null-flagged, whatever stands behind that number.
    Rule::ObjectProxy* object = implementation->OnCreate(TableTemplate::GetIdentifier(), 31);
    EXPECT_EQ(object->GetImplementation(), implementation);
    EXPECT_EQ(object->GetContextTag(), 31u);
    EXPECT_FALSE(object->IsNull());

    Rule::ObjectProxy* context = NewNote("context");
    // This variant takes the context as an object and records that object's own tag.
    Rule::ObjectProxy* second =
        (new NoteObject())->OnCreateWithOMObject(TableTemplate::GetIdentifier(), context);
    EXPECT_EQ(second->GetContextTag(), context->GetTag());
}

TEST_F(CreationTest, OnCreateWithTagGivesTheLiveObjectAndDiscardsTheNewImplementation) {
    Rule::ObjectProxy* live = NewNote("live", {}, &destroyed);
    const tag_t tag = live->GetTag();
    // Both implementations count into the same int. The lookup finds the live object, so the new
    // one is deleted and the count reaches 1 while the live one remains.
    Rule::ObjectProxy* found =
        (new NoteObject(&destroyed))->OnCreateWithTag(TableTemplate::GetIdentifier(), tag);
    EXPECT_EQ(found, live);
    EXPECT_EQ(destroyed, 1) << "the new implementation is deleted";
    EXPECT_FALSE(found->IsNull());
}

// A tag naming nothing, or an object of another type, gives a null-flagged stand-in.
TEST_F(CreationTest, OnCreateWithTagGivesANullStandInForAMissingTag) {
    // A live object of another type, so its tag exists but must not be accepted for a table.
    Rule::ObjectProxy* text = Rule::StringObjectProxy::CreateObjectProxy(0, "not a table");
    const struct {
        const char* what;
        tag_t tag;
    } cases[] = {{"no tag", 0}, {"a free tag", 987654}, {"another type's tag", text->GetTag()}};
    for (const auto& c : cases) {
        Rule::ObjectProxy* standin =
            (new NoteObject())->OnCreateWithTag(TableTemplate::GetIdentifier(), c.tag);
        EXPECT_TRUE(standin->IsNull()) << c.what;
        EXPECT_NE(standin, text) << c.what;
        EXPECT_EQ(standin->GetIdentifier(), TableTemplate::GetIdentifier()) << c.what;
    }
}

TEST_F(CreationTest, ANullStandInTakesAFreeTagSoItKeepsAnsweringForIt) {
    Rule::ObjectProxy* standin =
        (new NoteObject())->OnCreateWithTag(TableTemplate::GetIdentifier(), 987655);
    EXPECT_EQ(standin->GetTag(), 987655u);
    EXPECT_EQ((new NoteObject())->OnCreateWithTag(TableTemplate::GetIdentifier(), 987655), standin);
}

TEST_F(CreationTest, ThePopulatedTagIsTheObjectsTagOrTheEntitysTag) {
    Rule::ObjectProxy* note = NewNote("n");
    EXPECT_EQ(Rule::OrvoObjectProxy::GetPopulatedTag(note), note->GetTag());
    EXPECT_EQ(Rule::OrvoObjectProxy::GetPopulatedTag(nullptr), 0u);
    // Entity 555001 is never declared in this test, so the list holds a null entity for it, and
    // its tag must still be reported.
    Rule::CompositeObjectProxy* entities =
        CAD::IEntityObjectProxy::CreateCompositeObjectProxy(0, Rule::TagVector{555001});
    EXPECT_EQ(Rule::OrvoObjectProxy::GetPopulatedTag(entities->At(0)), 555001u);
}

TEST_F(CreationTest, TheHostsDefaultPrintOutIsTheObjectsName) {
    Rule::ObjectProxy* note = NewNote("n");
    Rule::ObjectPrintContext context;
    EXPECT_TRUE(note->GetImplementation()->PrintDetails(note, &context));
    // NoteObject does not override PrintDetails, so this text comes from the host's default; the
    // tooltip below shows the note's own description instead.
    EXPECT_EQ(context.GetText(), note->GetName().str());
    EXPECT_EQ(note->GetImplementation()->GetTooltipMessage(note), "note n");
    EXPECT_TRUE(note->GetImplementation()->IsValid(note));
}

}  // namespace
}  // namespace EngineTest
