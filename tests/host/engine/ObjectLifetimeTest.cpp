// Reclamation: scopes, retention by lists and executions, the root scope.

#include <memory>

#include <zavrel/om/Object.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using LifetimeTest = EngineFixture;

// Watches when host objects are destroyed, using two measures: OM::LiveObjectCount for the host
// objects and the counter `destroyed`, handed to NewNote, for the implementations behind them.
// Tests make objects inside a nested block that holds an ObjectScope, then look at the measures
// once the block has closed it. A count from Retain, or from a list that holds the object, carries
// it past that point, and the last Release then destroys it at once. The closing test works
// without the fixture, on the root scope.
TEST_F(LifetimeTest, ClosingAScopeDestroysWhatNobodyRetained) {
    const std::size_t before = OM::LiveObjectCount();
    {
        Rule::ObjectScope scope;
        NewNote("a", {}, &destroyed);
        Rule::StringObjectProxy::CreateObjectProxy(0, "text");
        // One for the note's host object and one for the text. The note's implementation is not in
        // this count, which is why `destroyed` is checked separately.
        EXPECT_EQ(OM::LiveObjectCount(), before + 2);
    }
    EXPECT_EQ(destroyed, 1) << "the implementation goes with its host object";
    EXPECT_EQ(OM::LiveObjectCount(), before);
}

TEST_F(LifetimeTest, ARetainedObjectOutlivesItsScopeUntilReleased) {
    Rule::ObjectProxy* kept = nullptr;
    {
        Rule::ObjectScope scope;
        kept = NewNote("kept", {}, &destroyed);
        // This count is all that holds the note once the scope closes, so the reads after the
        // block depend on it.
        kept->Retain();
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(kept->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "kept");
    kept->Release();
    // Its scope is already gone, so dropping the last count destroys the note inside Release
    // itself.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(LifetimeTest, AListKeepsItsElementsAliveAndLetsThemGoWithIt) {
    Rule::CompositeObjectProxy* list = nullptr;
    {
        Rule::ObjectScope scope;
        list = Rule::Factory::CreateCompositeObjectProxy(nullptr, TableTemplate::GetIdentifier());
        list->Set({NewNote("a", {}, &destroyed), NewNote("b", {}, &destroyed)});
        // Only the list is retained by hand. The two notes outlive the scope through the counts
        // that the list holds on them.
        list->Retain();
    }
    ASSERT_EQ(destroyed, 0);
    EXPECT_EQ(list->At(1)->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "b");
    list->Release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(LifetimeTest, ReplacingAListsContentReleasesOnlyWhatLeft) {
    // Made before the inner scope opens, so closing that scope ends the notes' first owner but not
    // the list.
    auto* list = Rule::Factory::CreateCompositeObjectProxy(nullptr, TableTemplate::GetIdentifier());
    {
        Rule::ObjectScope scope;
        Rule::ObjectProxy* stays = NewNote("stays", {}, &destroyed);
        Rule::ObjectProxy* goes = NewNote("goes", {}, &destroyed);
        list->Set({stays, goes});
        // The new content shares an element with the old one.
        list->Set({stays});
    }
    // Checked after the scope has closed, when the list alone can keep `stays`. Had the second Set
    // lost its count on the shared element, this would be 2.
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(list->Count(), 1u);
    EXPECT_EQ(list->At(0)->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "stays");
}

TEST_F(LifetimeTest, ClosingAnOuterScopeClosesTheScopesLeftOpenInside) {
    // The pointer lets the inner scope object outlive the outer one, which plain nested blocks
    // could not show.
    std::unique_ptr<Rule::ObjectScope> inner;
    {
        Rule::ObjectScope outer;
        NewNote("outer", {}, &destroyed);
        inner = std::make_unique<Rule::ObjectScope>();
        NewNote("inner", {}, &destroyed);
    }
    EXPECT_EQ(destroyed, 2);
    // Made after both scopes closed, so it belongs to whatever scope stood before them. If the
    // late reset closed the current scope, this note would go and the count would reach 3.
    Rule::ObjectProxy* survivor = NewNote("test's own", {}, &destroyed);
    inner.reset();  // already closed: closes nothing else
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(survivor->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "test's own");
}

TEST_F(LifetimeTest, AnObjectOfAnOuterScopeStaysWhenAnInnerListLetsItGo) {
    Rule::ObjectProxy* outer = NewNote("outer", {}, &destroyed);
    {
        Rule::ObjectScope inner;
        auto* list = Rule::Factory::CreateCompositeObjectProxy(nullptr, TableTemplate::GetIdentifier());
        // The list's count is the only one the note ever gets. It falls back to zero when the list
        // dies with the inner scope, and that alone must not destroy an object whose own scope is
        // still open.
        list->Append(outer);
    }
    EXPECT_EQ(destroyed, 0) << "still owned by the scope it was made in";
    EXPECT_EQ(outer->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName()), "outer");
}

TEST_F(LifetimeTest, ReadingPropertiesAndChildListsLeavesNoTemporariesBehind) {
    Rule::ObjectProxy* note = NewNote("t", {"a", "b"});
    // Taken after the note exists, so that only what the reads create could move the count.
    const std::size_t before = OM::LiveObjectCount();
    {
        Rule::ObjectScope scope;
        for (int i = 0; i < 100; ++i) {
            note->GetStringProperty(TableTemplate::GetTitlePropertyAttributeName());
            note->GetStringProperties(TableTemplate::GetHeaderPropertyAttributeName());
            note->GetUnsignedIntegerProperty(TableTemplate::GetIdentifierPropertyAttributeName());
        }
        // Properties go as soon as they are read; only the child lists wait for the scope.
        EXPECT_EQ(OM::LiveObjectCount(), before);
        note->GetChildObjectProxy(TableTemplate::GetRowsPropertyAttributeName());
    }
    EXPECT_EQ(OM::LiveObjectCount(), before);
}

TEST_F(LifetimeTest, AnUnmatchedReleaseIsReportedAndChangesNothing) {
    Rule::ObjectProxy* note = NewNote("n", {}, &destroyed);
    note->Release();
    // The count stays at zero instead of wrapping round, and the note stays alive with its scope.
    EXPECT_EQ(note->RefCount(), 0u);
    EXPECT_EQ(destroyed, 0);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_NE(Log()[0].find("released more often than retained"), std::string::npos);
}

TEST(RootScopeTest, DrainRootDestroysObjectsMadeOutsideEveryScope) {
    // Clears what earlier tests in the same process may have left in the root scope, so that
    // `before` is a steady base.
    Rule::ObjectScope::DrainRoot();
    const std::size_t before = OM::LiveObjectCount();
    Rule::ObjectProxy* kept = Rule::StringObjectProxy::CreateObjectProxy(0, "kept");
    kept->Retain();
    Rule::StringObjectProxy::CreateObjectProxy(0, Zavrel::UStringVector{"x", "y"});
    // One for `kept`, one for the list and two for its elements: a list of texts makes its element
    // objects at once.
    EXPECT_EQ(OM::LiveObjectCount(), before + 4);
    Rule::ObjectScope::DrainRoot();
    EXPECT_EQ(OM::LiveObjectCount(), before + 1);
    kept->Release();
    EXPECT_EQ(OM::LiveObjectCount(), before);
}

}  // namespace
}  // namespace EngineTest
