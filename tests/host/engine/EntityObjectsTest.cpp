// Design entities: declaration with fixed tags, lookup, lists of entity objects.

#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

class EntityTest : public EngineFixture {
protected:
    // Declared entities survive the closing of a scope, so they are cleared before the base
    // fixture compares its count of live objects.
    void TearDown() override {
        CAD::IEntityObjectProxy::ClearAll();
        EngineFixture::TearDown();
    }
};

// The number given to Declare serves as both the object's tag and its entity tag, and the entity
// lookup and the general tag lookup lead to the same object.
TEST_F(EntityTest, ADeclaredEntityHasItsFixedTagAndName) {
    Rule::ObjectProxy* pipe = CAD::IEntityObjectProxy::Declare(700101, "Pipe");
    EXPECT_EQ(pipe->GetTag(), 700101u);
    EXPECT_EQ(pipe->GetEntityTag(), 700101u);
    EXPECT_EQ(pipe->GetStringProperty(CAD::EntityObjectProxyTemplate::GetNamePropertyAttributeName()),
              "Pipe");
    EXPECT_EQ(CAD::IEntityObjectProxy::Find(700101), pipe);
    EXPECT_EQ(OM::TagToTypedPointer(700101, Rule::ObjectProxy::ThisClassId), pipe);
    EXPECT_EQ(CAD::IEntityObjectProxy::Find(700102), nullptr);
}

TEST_F(EntityTest, DeclaringATakenOrZeroTagIsRefused) {
    CAD::IEntityObjectProxy::Declare(700201, "A");
    EXPECT_THROW(CAD::IEntityObjectProxy::Declare(700201, "B"), std::invalid_argument);
    EXPECT_THROW(CAD::IEntityObjectProxy::Declare(0, "C"), std::invalid_argument);
    // An ordinary object's tag is taken too, although no entity was declared under it.
    const tag_t used = NewNote("n")->GetTag();
    EXPECT_THROW(CAD::IEntityObjectProxy::Declare(used, "D"), std::invalid_argument);
    // The refused second declaration must leave the first one's name untouched.
    EXPECT_EQ(CAD::IEntityObjectProxy::Find(700201)->GetHostString(), "A");
}

TEST_F(EntityTest, DeclaredEntitiesOutliveScopesUntilCleared) {
    {
        // This inner scope closes before the lookup below, so finding the entity shows that the
        // scope did not own it.
        Rule::ObjectScope scope;
        CAD::IEntityObjectProxy::Declare(700301, "Valve");
    }
    ASSERT_NE(CAD::IEntityObjectProxy::Find(700301), nullptr);
    CAD::IEntityObjectProxy::ClearAll();
    EXPECT_EQ(CAD::IEntityObjectProxy::Find(700301), nullptr);
    // After clearing, the tag names no object of any type, not merely no entity.
    EXPECT_EQ(OM::TagToTypedPointer(700301, OM::Object::ThisClassId), nullptr);
}

TEST_F(EntityTest, ListsOfEntitiesKeepEveryTagInOrderIncludingUndeclaredOnes) {
    Rule::ObjectProxy* pipe = CAD::IEntityObjectProxy::Declare(700401, "Pipe");
    // 700402 is undeclared and stands on both sides of the declared tag. Dropping undeclared tags
    // would leave 1 element and merging repeats would leave 2, while the test expects 3.
    const Rule::TagVector tags{700402, 700401, 700402};
    Rule::CompositeObjectProxy* list = CAD::IEntityObjectProxy::CreateCompositeObjectProxy(9, tags);
    ASSERT_EQ(list->Count(), 3u);
    EXPECT_EQ(list->At(1), pipe);
    EXPECT_TRUE(list->At(0)->IsNull()) << "an undeclared tag gives a null entity";
    EXPECT_FALSE(list->At(1)->IsNull());
    EXPECT_EQ(list->GetContextTag(), 9u);
    EXPECT_EQ(CAD::IEntityObjectProxy::GetEntityTags(list), tags);
    EXPECT_TRUE(CAD::IEntityObjectProxy::GetEntityTags(
                    CAD::IEntityObjectProxy::CreateCompositeObjectProxy(0, {}))
                    .empty());
}

TEST_F(EntityTest, AListStillHoldsAnEntityClearedMeanwhile) {
    CAD::IEntityObjectProxy::Declare(700501, "Pump");
    Rule::CompositeObjectProxy* list =
        CAD::IEntityObjectProxy::CreateCompositeObjectProxy(0, Rule::TagVector{700501});
    // Clearing comes after the list was built, so the name read below can only come from the
    // object the list itself keeps.
    CAD::IEntityObjectProxy::ClearAll();
    EXPECT_EQ(list->At(0)->GetHostString(), "Pump");
    EXPECT_EQ(CAD::IEntityObjectProxy::GetEntityTags(list), Rule::TagVector{700501});
}

}  // namespace
}  // namespace EngineTest
