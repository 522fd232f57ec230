// Lists and the host's value lists: content, access, readers.

#include <malloc.h>

#include <zavrel/rule/CompositeObjectProxy.hpp>

#include "EngineTestTypes.hpp"

namespace EngineTest {
namespace {

using ListsTest = EngineFixture;

// Exercises CompositeObjectProxy as a plain list of objects and as the value lists that
// StringObjectProxy and IntegerObjectProxy build from vectors. Content goes in through Set, Append
// or a vector, and comes back through Get, At, Elements or the static readers GetStrings and
// GetIntegers. Lists of integers differ inside, since they put off making element objects, and the
// live object count is used to show when that happens.
TEST_F(ListsTest, GetSetAndAppendKeepTheOrderGiven) {
    Rule::ObjectProxy* a = NewNote("a");
    Rule::ObjectProxy* b = NewNote("b");
    Rule::ObjectProxy* c = NewNote("c");
    auto* list = Rule::Factory::CreateCompositeObjectProxy(
        nullptr, TableTemplate::GetIdentifier(), TableTemplate::GetRowsPropertyAttributeName());
    list->Set({b, a});
    list->Append(c);
    list->Append(a);  // an object may stand twice
    // Starts with an element in it to show that Get replaces the vector's content: the result has
    // four entries, not five.
    std::vector<Rule::ObjectProxy*> got{c};
    list->Get(got);
    EXPECT_EQ(got, (std::vector<Rule::ObjectProxy*>{b, a, c, a}));
    EXPECT_EQ(list->GetIdentifier(), TableTemplate::GetIdentifier());
    // The third argument of the factory call comes back here; the list remembers which property it
    // stands for.
    EXPECT_EQ(list->GetPropertyName(), TableTemplate::GetRowsPropertyAttributeName());

    list->Set({});
    EXPECT_EQ(list->Count(), 0u);
}

TEST_F(ListsTest, AccessOutsideTheListRaisesIndexOutOfRange) {
    auto* list = Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{"a", "b"});
    EXPECT_EQ(list->At(1)->GetHostString(), "b");
    // Two elements make 1 the last valid index, so 2 is the nearest one outside.
    EXPECT_THROW(list->At(2), OM::IndexOutOfRange);
    // Catches by hand because the message is checked too: it must give both the index asked for
    // and the list's size.
    try {
        list->At(5);
    } catch (const OM::IndexOutOfRange& error) {
        EXPECT_STREQ(error.what(), "index 5 is outside a list of 2 elements");
    }
}

TEST_F(ListsTest, AListRefusesNullObjectsAndKeepsItsContent) {
    auto* list = Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{"a"});
    EXPECT_THROW(list->Append(nullptr), std::invalid_argument);
    // The first element is good and only the second is null, yet the whole call is refused.
    EXPECT_THROW(list->Set({list->At(0), nullptr}), std::invalid_argument);
    EXPECT_EQ(Rule::StringObjectProxy::GetStrings(list), UStringVector{"a"});
}

TEST_F(ListsTest, ValueListsGiveBackTheirValuesInOrder) {
    // An empty text is a value like any other and must keep its place, and letters beyond ASCII
    // must come back unchanged.
    const UStringVector texts{"x", "", "Straße"};
    auto* strings = Rule::StringObjectProxy::CreateObjectProxy(7, texts);
    EXPECT_EQ(Rule::StringObjectProxy::GetStrings(strings), texts);
    EXPECT_EQ(strings->GetContextTag(), 7u);
    // The context tag given for the list is passed on to its elements.
    EXPECT_EQ(strings->At(0)->GetContextTag(), 7u);
    EXPECT_EQ(strings->GetIdentifier(), Rule::StringObjectProxyTemplate::GetIdentifier());

    const Rule::IntVector numbers{3, -1, 0};
    auto* integers = Rule::IntegerObjectProxy::CreateObjectProxy(0, numbers);
    EXPECT_EQ(Rule::IntegerObjectProxy::GetIntegers(integers), numbers);

    EXPECT_TRUE(Rule::StringObjectProxy::GetStrings(
                    Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{}))
                    .empty());
}

// A list of row numbers runs to millions: it holds the numbers, and an element's object is made
// only when that element is asked for, once, the same object every time after.
// A summary shows the first few of a list of millions: it makes those few objects, and
// no room for the rest, and the whole list after it is still the one asked for.
TEST_F(ListsTest, ShowingTheFirstElementsOfALongIntegerListTouchesThoseAlone) {
    constexpr int kCount = 2000000;
    Rule::IntVector numbers(kCount);
    for (int i = 0; i < kCount; ++i) numbers[static_cast<std::size_t>(i)] = i * 3;
    auto* integers = Rule::IntegerObjectProxy::CreateObjectProxy(0, std::move(numbers));
    const std::size_t objects = OM::LiveObjectCount();
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const std::size_t bytes = heap();
    std::vector<Rule::ObjectProxy*> shown;
    for (std::size_t i = 0; i < 5 && i < integers->Count(); ++i) shown.push_back(integers->At(i));
    EXPECT_EQ(OM::LiveObjectCount(), objects + 5);
    EXPECT_LT(heap(), bytes + 64 * 1024);  // not a slot for each of the millions
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->GetHostInteger(), static_cast<int>(i) * 3);
    }
    // Elements asked for in any order, and then all of them: the same objects as shown.
    EXPECT_EQ(integers->At(kCount - 1)->GetHostInteger(), (kCount - 1) * 3);
    EXPECT_EQ(integers->At(2), shown[2]);
    const std::vector<Rule::ObjectProxy*>& all = integers->Elements();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(all[4], shown[4]);
    EXPECT_EQ(all[kCount - 1]->GetHostInteger(), (kCount - 1) * 3);
    EXPECT_EQ(all[1000]->GetHostInteger(), 3000);
    EXPECT_EQ(OM::LiveObjectCount(), objects + kCount);
}

// A list of row numbers runs to millions: it holds the numbers, and an element's object is made
// only when that element is asked for, once, the same object every time after.
TEST_F(ListsTest, AnIntegerListMakesItsElementsOnlyWhenAskedFor) {
    const std::size_t before = OM::LiveObjectCount();
    auto* integers = Rule::IntegerObjectProxy::CreateObjectProxy(5, Rule::IntVector{10, 20, 30});
    // The list itself is the only new object; the three numbers are held as plain values.
    EXPECT_EQ(OM::LiveObjectCount(), before + 1);
    EXPECT_EQ(integers->Count(), 3u);
    EXPECT_EQ(Rule::IntegerObjectProxy::GetIntegers(integers), (Rule::IntVector{10, 20, 30}));
    // Neither Count nor GetIntegers needed element objects, so nothing was added.
    EXPECT_EQ(OM::LiveObjectCount(), before + 1);

    Rule::ObjectProxy* second = integers->At(1);
    // The list plus the one element asked for.
    EXPECT_EQ(OM::LiveObjectCount(), before + 2);
    EXPECT_EQ(second->GetHostInteger(), 20);
    EXPECT_EQ(second->GetContextTag(), 5u);
    EXPECT_EQ(second->GetIdentifier(), Rule::IntegerObjectProxyTemplate::GetIdentifier());
    // The element is kept after its first use, so pointers taken from At stay equal to later
    // answers.
    EXPECT_EQ(integers->At(1), second);
    EXPECT_THROW(integers->At(3), OM::IndexOutOfRange);

    // Elements hands out objects, so it has to make the two still lacking: one list and three
    // elements give the 4 below. The element made earlier is reused, not made again.
    EXPECT_EQ(integers->Elements().size(), 3u);
    EXPECT_EQ(integers->Elements()[1], second);
    EXPECT_EQ(OM::LiveObjectCount(), before + 4);

    // Changing the list makes it a list of objects like any other.
    integers->Append(Rule::IntegerObjectProxy::CreateObjectProxy(0, 40));
    EXPECT_EQ(Rule::IntegerObjectProxy::GetIntegers(integers), (Rule::IntVector{10, 20, 30, 40}));
    auto* others = Rule::IntegerObjectProxy::CreateObjectProxy(0, Rule::IntVector{1, 2});
    // Set replaces a list still held as plain numbers. The reader must then answer from the
    // object, 20, and not from the old values 1 and 2.
    others->Set({second});
    EXPECT_EQ(Rule::IntegerObjectProxy::GetIntegers(others), Rule::IntVector{20});
}

TEST_F(ListsTest, ValueReadersRefuseElementsOfAnotherType) {
    auto* mixed = Rule::StringObjectProxy::CreateObjectProxy(0, UStringVector{"a"});
    // One text and one integer, so that each reader meets an element it cannot read.
    mixed->Append(Rule::IntegerObjectProxy::CreateObjectProxy(0, 1));
    EXPECT_THROW(Rule::StringObjectProxy::GetStrings(mixed), Rule::PropertyError);
    EXPECT_THROW(Rule::IntegerObjectProxy::GetIntegers(mixed), Rule::PropertyError);
    // A null list raises the same error as a wrong element, so callers have one kind to catch.
    EXPECT_THROW(Rule::StringObjectProxy::GetStrings(nullptr), Rule::PropertyError);
}

}  // namespace
}  // namespace EngineTest
