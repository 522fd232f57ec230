// Lists and the host's value lists: content, access, readers.

#include <zavrel/rule/CompositeObjectProxy.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using ListsTest = EngineFixture;

TEST_F(ListsTest, GetSetAndAppendKeepTheOrderGiven) {
    Rule::ObjectProxy* a = NewNote("a");
    Rule::ObjectProxy* b = NewNote("b");
    Rule::ObjectProxy* c = NewNote("c");
    auto* list = Rule::Factory::CreateCompositeObjectProxy(nullptr, TableTemplate::GetIdentifier(),
                                                           TableTemplate::GetRowsPropertyAttributeName());
    list->Set({b, a});
    list->Append(c);
    list->Append(a);  // an object may stand twice
    std::vector<Rule::ObjectProxy*> got{c};
    list->Get(got);
    EXPECT_EQ(got, (std::vector<Rule::ObjectProxy*>{b, a, c, a}));
    EXPECT_EQ(list->GetIdentifier(), TableTemplate::GetIdentifier());
    EXPECT_EQ(list->GetPropertyName(), TableTemplate::GetRowsPropertyAttributeName());

    list->Set({});
    EXPECT_EQ(list->Count(), 0u);
}

TEST_F(ListsTest, AccessOutsideTheListRaisesIndexOutOfRange) {
    auto* list = Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{"a", "b"});
    EXPECT_EQ(list->At(1)->GetHostString(), "b");
    EXPECT_THROW(list->At(2), OM::IndexOutOfRange);
    try {
        list->At(5);
    } catch (const OM::IndexOutOfRange& error) {
        EXPECT_STREQ(error.what(), "index 5 is outside a list of 2 elements");
    }
}

TEST_F(ListsTest, AListRefusesNullObjectsAndKeepsItsContent) {
    auto* list = Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{"a"});
    EXPECT_THROW(list->Append(nullptr), std::invalid_argument);
    EXPECT_THROW(list->Set({list->At(0), nullptr}), std::invalid_argument);
    EXPECT_EQ(Rule::StringObjectProxy::GetStrings(list), UStringVector{"a"});
}

TEST_F(ListsTest, ValueListsGiveBackTheirValuesInOrder) {
    const UStringVector texts{"x", "", "Straße"};
    auto* strings = Rule::StringObjectProxy::CreateObjectProxy(7, texts);
    EXPECT_EQ(Rule::StringObjectProxy::GetStrings(strings), texts);
    EXPECT_EQ(strings->GetContextTag(), 7u);
    EXPECT_EQ(strings->At(0)->GetContextTag(), 7u);
    EXPECT_EQ(strings->GetIdentifier(), Rule::StringObjectProxyTemplate::GetIdentifier());

    const Rule::IntVector numbers{3, -1, 0};
    auto* integers = Rule::IntegerObjectProxy::CreateObjectProxy(0, numbers);
    EXPECT_EQ(Rule::IntegerObjectProxy::GetIntegers(integers), numbers);

    EXPECT_TRUE(Rule::StringObjectProxy::GetStrings(
                    Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{}))
                    .empty());
}

TEST_F(ListsTest, ValueReadersRefuseElementsOfAnotherType) {
    auto* mixed = Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{"a"});
    mixed->Append(Rule::IntegerObjectProxy::CreateObjectProxy(0, 1));
    EXPECT_THROW(Rule::StringObjectProxy::GetStrings(mixed), Rule::PropertyError);
    EXPECT_THROW(Rule::IntegerObjectProxy::GetIntegers(mixed), Rule::PropertyError);
    EXPECT_THROW(Rule::StringObjectProxy::GetStrings(nullptr), Rule::PropertyError);
}

}  // namespace
}  // namespace EngineTest
