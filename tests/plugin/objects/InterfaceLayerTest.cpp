// The generated layer of the six object types: factories, property dispatch, child lists,
// creation functions and list readers.

#include <optional>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>
#include <zavrel/rule/Property.hpp>

#include "ObjectTypesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using Kind = Rule::Property::Kind;

// Each Sample function makes one live object with context tag 1 and short, distinct values. The
// tests reach them through the tables kTypes, kProperties and the cases of the refill test, which
// pair a maker with the results to expect. Those results repeat the literals written here, such as
// "T", "x" and "H", so a value changed in a Sample function has to be changed in the tables as
// well.
Rule::ObjectProxy* SampleTable() {
    return ITableObjectProxy::CreateObjectProxy(1, TableRecord("T", {"A", "B"}, {{"1", "2"}}));
}
// The 7 is the tag of an associated object, so the row's child list has something to hold. No
// entity is declared for it in these tests.
Rule::ObjectProxy* SampleRow() {
    return IRowObjectProxy::CreateObjectProxy(1, RowRecord({"x", "y"}, {7}));
}
Rule::ObjectProxy* SampleColumn() {
    return IColumnObjectProxy::CreateObjectProxy(1,
                                                 ColumnObjectProxyData("H", Texts({"c1", "c2"})));
}
Rule::ObjectProxy* SampleFilter() {
    return ITableFilterObjectProxy::CreateObjectProxy(
        1, TableFilterObjectProxyData("Qty", "LessThan", "5"));
}
Rule::ObjectProxy* SampleXmlDocument() {
    return IXmlDocumentObjectProxy::CreateObjectProxy(1, UString("<a><b/></a>"));
}
Rule::ObjectProxy* SampleXmlNode() {
    return IXmlNodeObjectProxy::CreateObjectProxy(1, UString("<b/>"));
}

// One entry per object type, for the tests that check the same rule on all six. Identifiers,
// objects and list names are held as functions rather than values, so nothing is made while the
// static table is initialised, and each test gets fresh objects of its own.
struct TypeCase {
    // Expected from the type's factory and from the implementation of its objects alike, and used
    // as the trace label that tells which type failed.
    const char* unique_name;
    Rule::Identifier (*identifier)();
    Rule::ObjectProxy* (*make)();
    /// Names of the type's object-list properties (answered by GetChildObjectProxy only).
    std::vector<const UString*> (*object_lists)();
};

// Only tables and rows have an object list; the other four types return an empty vector, so loops
// over their list names do nothing. The lambdas hand out addresses of the strings the name getters
// return by reference, so those strings must outlive the call.
const TypeCase kTypes[] = {
    {"Table::TableObjectProxy", &TableObjectProxyTemplate::GetIdentifier, &SampleTable,
     [] {
         return std::vector<const UString*>{
             &TableObjectProxyTemplate::GetRowsPropertyAttributeName()};
     }},
    {"Table::RowObjectProxy", &RowObjectProxyTemplate::GetIdentifier, &SampleRow,
     [] {
         return std::vector<const UString*>{
             &RowObjectProxyTemplate::GetAssociatedObjectsPropertyAttributeName()};
     }},
    {"Table::ColumnObjectProxy", &ColumnObjectProxyTemplate::GetIdentifier, &SampleColumn,
     [] { return std::vector<const UString*>{}; }},
    {"Table::TableFilterObjectProxy", &TableFilterObjectProxyTemplate::GetIdentifier, &SampleFilter,
     [] { return std::vector<const UString*>{}; }},
    {"Table::XmlDocumentObjectProxy", &XmlDocumentObjectProxyTemplate::GetIdentifier,
     &SampleXmlDocument, [] { return std::vector<const UString*>{}; }},
    {"Table::XmlNodeObjectProxy", &XmlNodeObjectProxyTemplate::GetIdentifier, &SampleXmlNode,
     [] { return std::vector<const UString*>{}; }},
};

TEST_F(ObjectTypesTest, EachTypeHasARegisteredFactoryWithItsIdentifierAndUniqueName) {
    for (const TypeCase& type : kTypes) {
        SCOPED_TRACE(type.unique_name);
        // The lookup goes by identifier alone. The assertion after it has to be fatal, since the
        // factory is dereferenced next; a type without a factory therefore ends the test for the
        // remaining types too.
        Rule::IObjectProxyFactory* factory = Rule::FindObjectProxyFactory(type.identifier());
        ASSERT_NE(factory, nullptr);
        EXPECT_TRUE(factory->GetIdentifier() == type.identifier());
        EXPECT_EQ(factory->GetUniqueName().str(), type.unique_name);

        Rule::ObjectProxy* object = type.make();
        EXPECT_TRUE(object->GetIdentifier() == type.identifier());
        EXPECT_EQ(object->GetImplementation()->GetUniqueName().str(), type.unique_name);
        // The 1 is the context tag that the Sample functions pass.
        EXPECT_EQ(object->GetContextTag(), 1u);
    }
}

// A factory turns tags back into objects. The test checks a live tag, a tag that names nothing,
// and a list built from tags, in that order for each type.
TEST_F(ObjectTypesTest, EachFactoryFindsItsTypesObjectsAndListsThemByTag) {
    for (const TypeCase& type : kTypes) {
        SCOPED_TRACE(type.unique_name);
        Rule::IObjectProxyFactory* factory = Rule::FindObjectProxyFactory(type.identifier());
        ASSERT_NE(factory, nullptr);
        Rule::ObjectProxy* object = type.make();
        // Comparing pointers shows that the factory finds the existing object and does not make a
        // second one with equal values.
        EXPECT_EQ(factory->CreateObjectProxy(object->GetTag()), object);
        // A tag that names nothing stands in as an object of the factory's own type.
        Rule::ObjectProxy* missing = factory->CreateObjectProxy(999999u);
        ASSERT_NE(missing, nullptr);
        EXPECT_TRUE(missing->IsNull());
        EXPECT_TRUE(missing->GetIdentifier() == type.identifier());

        const unsigned int context = Context();
        // The same tag is given twice on purpose: the list must hold the same object twice, so
        // duplicates are neither dropped nor copied.
        Rule::CompositeObjectProxy* list = factory->CreateCompositeObjectProxy(
            context, Rule::TagVector{object->GetTag(), object->GetTag()});
        ASSERT_NE(list, nullptr);
        // The list carries the context it was asked for, while its element keeps the context tag 1
        // it was made with.
        EXPECT_EQ(list->GetContextTag(), context);
        EXPECT_TRUE(list->GetIdentifier() == type.identifier());
        EXPECT_EQ(list->Elements(), (std::vector<Rule::ObjectProxy*>{object, object}));
    }
}

TEST_F(ObjectTypesTest, TheHostCreatesEveryTypeThroughItsFactory) {
    for (const TypeCase& type : kTypes) {
        SCOPED_TRACE(type.unique_name);
        // Here the type is chosen only by its identifier and no value is given, unlike in the
        // Sample functions. The unique name of the implementation shows that the right type was
        // picked.
        Rule::ObjectProxy* object = Rule::Factory::CreateObjectProxy(nullptr, type.identifier());
        ASSERT_NE(object->GetImplementation(), nullptr);
        EXPECT_EQ(object->GetImplementation()->GetUniqueName().str(), type.unique_name);
    }
}

// One property of one sample object. The kind is both an expected result and the choice of the
// branch that compares the value, so an entry with the wrong kind fails before its texts matter.
struct PropertyCase {
    Rule::ObjectProxy* (*make)();
    // A function giving the name, called inside the test, so that the table does not depend on the
    // name strings being ready when it is initialised.
    const UString& (*name)();
    Kind kind;
    TextList texts;  // the text, or the texts of a list; unused for the Identifier
};

// clang-format off
const PropertyCase kProperties[] = {
    {&SampleTable, &TableObjectProxyTemplate::GetTitlePropertyAttributeName, Kind::String, {"T"}},
    {&SampleTable, &TableObjectProxyTemplate::GetHeaderPropertyAttributeName, Kind::StringList,
     {"A", "B"}},
    {&SampleTable, &TableObjectProxyTemplate::GetIdentifierPropertyAttributeName,
     Kind::UnsignedInteger, {}},
    {&SampleRow, &RowObjectProxyTemplate::GetCellsPropertyAttributeName, Kind::StringList,
     {"x", "y"}},
    {&SampleRow, &RowObjectProxyTemplate::GetIdentifierPropertyAttributeName,
     Kind::UnsignedInteger, {}},
    {&SampleColumn, &ColumnObjectProxyTemplate::GetHeaderPropertyAttributeName, Kind::String,
     {"H"}},
    {&SampleColumn, &ColumnObjectProxyTemplate::GetCellsPropertyAttributeName, Kind::StringList,
     {"c1", "c2"}},
    {&SampleColumn, &ColumnObjectProxyTemplate::GetIdentifierPropertyAttributeName,
     Kind::UnsignedInteger, {}},
    {&SampleFilter, &TableFilterObjectProxyTemplate::GetColumnPropertyAttributeName, Kind::String,
     {"Qty"}},
    {&SampleFilter, &TableFilterObjectProxyTemplate::GetOperatorPropertyAttributeName,
     Kind::String, {"LessThan"}},
    {&SampleFilter, &TableFilterObjectProxyTemplate::GetValuePropertyAttributeName, Kind::String,
     {"5"}},
    {&SampleFilter, &TableFilterObjectProxyTemplate::GetIdentifierPropertyAttributeName,
     Kind::UnsignedInteger, {}},
    {&SampleXmlDocument, &XmlDocumentObjectProxyTemplate::GetXmlContentPropertyAttributeName,
     Kind::String, {"<a><b/></a>"}},
    {&SampleXmlDocument, &XmlDocumentObjectProxyTemplate::GetIdentifierPropertyAttributeName,
     Kind::UnsignedInteger, {}},
    {&SampleXmlNode, &XmlNodeObjectProxyTemplate::GetContentPropertyAttributeName, Kind::String,
     {"<b/>"}},
    {&SampleXmlNode, &XmlNodeObjectProxyTemplate::GetIdentifierPropertyAttributeName,
     Kind::UnsignedInteger, {}},
};
// clang-format on

TEST_F(ObjectTypesTest, GetPropertyAnswersEachPropertyWithItsKindAndValue) {
    for (const PropertyCase& c : kProperties) {
        Rule::ObjectProxy* object = c.make();
        SCOPED_TRACE(object->GetImplementation()->GetUniqueName().str() + " " + c.name().str());
        // Each value is read in two ways that must agree: from the Property the implementation
        // returns, and below through the typed getter of the host object.
        Rule::Property* property = object->GetImplementation()->GetProperty(object, c.name());
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->GetKind(), c.kind);
        // There is no default branch, so a property of a further kind would have its kind checked
        // but not its value until a case is added here.
        switch (c.kind) {
            case Kind::String:
                EXPECT_EQ(TextList{property->GetString().str()}, c.texts);
                // front() needs at least one text, so each String entry of kProperties has to give
                // exactly one, also for the whole-list comparison above.
                EXPECT_EQ(object->GetStringProperty(c.name()).str(), c.texts.front());
                break;
            case Kind::StringList:
                EXPECT_EQ(Plain(property->GetStrings()), c.texts);
                EXPECT_EQ(Plain(object->GetStringProperties(c.name())), c.texts);
                break;
            case Kind::UnsignedInteger:
                // Every type lets the host's tag stand, also at a non-zero checking level.
                EXPECT_EQ(property->GetUnsigned(), object->GetTag());
                // The expected number is taken from the object itself, because the host assigns
                // tags at creation and no literal could be written in the table.
                EXPECT_EQ(object->GetUnsignedIntegerProperty(c.name()), object->GetTag());
                break;
        }
    }
}

TEST_F(ObjectTypesTest, ObjectListNamesAreNoPropertiesButChildLists) {
    for (const TypeCase& type : kTypes) {
        SCOPED_TRACE(type.unique_name);
        Rule::ObjectProxy* object = type.make();
        const Rule::IObjectProxy* implementation = object->GetImplementation();
        for (const UString* name : type.object_lists()) {
            // The name of an object list is known to the type, so GetProperty answers null without
            // a failed assertion, although checking is on. An unknown name throws at the same
            // level, as the next test shows.
            EXPECT_EQ(implementation->GetProperty(object, *name), nullptr);
            // The list is requested twice so that the two pointers can be compared: a caller must
            // not expect to get the same list object again.
            Rule::ObjectProxy* first = implementation->GetChildObjectProxy(object, *name);
            Rule::ObjectProxy* second = implementation->GetChildObjectProxy(object, *name);
            ASSERT_NE(first, nullptr);
            // The child is returned as a plain ObjectProxy pointer; this confirms that it is a
            // composite, which code casting it to a list depends on.
            EXPECT_TRUE(first->IsKindOf(Rule::CompositeObjectProxy::ThisClassId));
            EXPECT_NE(first, second) << "every request builds a new list";
        }
        // Names that are no object list of the type give no child list.
        const UString nothing("nothing");
        // The names are one property of tables, one of rows and one that no type is expected to
        // know. Each is tried on all six types, so most combinations ask a type for a name that
        // belongs to another.
        for (const UString* name :
             {&TableObjectProxyTemplate::GetTitlePropertyAttributeName(),
              &RowObjectProxyTemplate::GetCellsPropertyAttributeName(), &nothing}) {
            bool is_list = false;
            // The names are compared by value, not by address, and one that matches an object list
            // of the type is left out of the check.
            for (const UString* list : type.object_lists()) is_list = is_list || *list == *name;
            if (!is_list) {
                EXPECT_EQ(implementation->GetChildObjectProxy(object, *name), nullptr)
                    << name->str();
            }
        }
    }
}

TEST_F(ObjectTypesTest, AnUnknownPropertyNameIsAFailedAssertionOnlyWhileCheckingIsOn) {
    for (const TypeCase& type : kTypes) {
        SCOPED_TRACE(type.unique_name);
        Rule::ObjectProxy* object = type.make();
        const Rule::IObjectProxy* implementation = object->GetImplementation();
        // This relies on checking being on in the fixture by default.
        EXPECT_THROW(implementation->GetProperty(object, "nothing"), AssertionFailure);
        // The scope object lowers the level only until the end of this round of the loop. The next
        // type needs the level restored, or its EXPECT_THROW would fail.
        Diagnostics::CheckingLevelScope unchecked(0);
        EXPECT_EQ(implementation->GetProperty(object, "nothing"), nullptr);
    }
}

TEST_F(ObjectTypesTest, CreatingForATagFindsTheLiveObjectOrStandsInWithTheNullFlag) {
    Rule::ObjectProxy* table = SampleTable();
    EXPECT_EQ(ITableObjectProxy::CreateObjectProxy(table->GetTag()), table);

    // A tag of another type's object, and one that names nothing.
    Rule::ObjectProxy* row = SampleRow();
    // The row's tag names a live object of the wrong type, and 999999 names nothing. Both must end
    // the same way: a table with the null flag, never the row itself.
    for (unsigned int tag : {row->GetTag(), 999999u}) {
        Rule::ObjectProxy* missing = ITableObjectProxy::CreateObjectProxy(tag);
        ASSERT_NE(missing, nullptr);
        EXPECT_NE(missing, row);
        EXPECT_TRUE(missing->IsNull());
        EXPECT_TRUE(missing->GetIdentifier() == TableObjectProxyTemplate::GetIdentifier());
    }
}

TEST_F(ObjectTypesTest, TablesRowsAndColumnsIgnoreARefillForATagAtAnyCheckingLevel) {
    // Unlike filters and XML objects, these types take the call quietly and keep their value,
    // whatever the tag names.
    const struct {
        // make gives the object under test, other a second one of the same type with different
        // content, and description the text that must stay the same. For the table it is "1 X 2",
        // one row by two columns; had the content of the other table been taken over, with no rows
        // and one column, the text would change.
        Rule::ObjectProxy* (*make)();
        Rule::ObjectProxy* (*other)();
        const char* description;
    } cases[] = {
        {&SampleTable,
         [] { return ITableObjectProxy::CreateObjectProxy(1, TableRecord("U", {"Z"}, {})); },
         "1 X 2"},
        {&SampleRow, [] { return IRowObjectProxy::CreateObjectProxy(1, RowRecord({"z"})); },
         "x, y"},
        {&SampleColumn,
         [] { return IColumnObjectProxy::CreateObjectProxy(1, ColumnObjectProxyData("Z", {})); },
         "H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        Rule::ObjectProxy* object = c.make();
        Rule::IObjectProxy* implementation = object->GetImplementation();
        // Three tags are tried in turn on the same object: that of another live object of the
        // type, the object's own, and 0. The description is checked after each, so the first call
        // that alters the value is the one that fails.
        for (unsigned int tag : {c.other()->GetTag(), object->GetTag(), 0u}) {
            EXPECT_NO_THROW(implementation->OnCreateObjectProxy(tag));
            EXPECT_EQ(Describe(object), c.description);
        }
    }
}

TEST_F(ObjectTypesTest, AListFromTagsHoldsTheObjectsInOrderForTheContext) {
    Rule::ObjectProxy* a = SampleRow();
    Rule::ObjectProxy* b = SampleRow();
    const unsigned int context = Context();
    // The tags are given in reverse order of creation, so a list sorted by tag or by age would not
    // pass.
    Rule::CompositeObjectProxy* list = IRowObjectProxy::CreateCompositeObjectProxy(
        context, Rule::TagVector{b->GetTag(), a->GetTag()});
    EXPECT_EQ(list->Elements(), (std::vector<Rule::ObjectProxy*>{b, a}));
    EXPECT_EQ(list->GetContextTag(), context);

    // A context of 0 is accepted when the list is built from tags. Building one from values with
    // context 0 fails an assertion, as the next test shows.
    Rule::CompositeObjectProxy* without_context =
        IRowObjectProxy::CreateCompositeObjectProxy(0, Rule::TagVector{a->GetTag()});
    EXPECT_EQ(without_context->GetContextTag(), 0u);
    EXPECT_EQ(without_context->Elements(), std::vector<Rule::ObjectProxy*>{a});

    // No tags give an empty list, not a null pointer, which is why Count can be called on the
    // result directly. A tag of 0 inside the vector is refused while checking is on.
    EXPECT_EQ(IRowObjectProxy::CreateCompositeObjectProxy(context, Rule::TagVector{})->Count(), 0u);
    EXPECT_THROW(IRowObjectProxy::CreateCompositeObjectProxy(context, Rule::TagVector{0}),
                 AssertionFailure);
}

TEST_F(ObjectTypesTest, AListFromValuesHoldsNewObjectsForTheContextTag) {
    const unsigned int context = Context();
    ITableFilterObjectProxy::ValueVector filters{TableFilterObjectProxyData("A", "Equal", "1"),
                                                 TableFilterObjectProxyData("B", "NotEqual", "2")};
    // Given values instead of tags, the call makes one new object per value, in the order of the
    // vector.
    Rule::CompositeObjectProxy* list =
        ITableFilterObjectProxy::CreateCompositeObjectProxy(context, filters);
    ASSERT_EQ(list->Count(), 2u);
    EXPECT_EQ(list->GetContextTag(), context);
    TextList columns;
    for (Rule::ObjectProxy* element : list->Elements()) {
        // The new elements take the context passed for the list, unlike elements found by tag,
        // which already have one.
        EXPECT_EQ(element->GetContextTag(), context);
        columns.push_back(ITableFilterObjectProxy::GetColumnValueFromProxy(element).str());
    }
    EXPECT_EQ(columns, (TextList{"A", "B"}));

    EXPECT_EQ(ITableFilterObjectProxy::CreateCompositeObjectProxy(
                  context, ITableFilterObjectProxy::ValueVector{})
                  ->Count(),
              0u);
    // The same filters that worked above are refused here, so the context of 0 is the only reason
    // for the assertion.
    EXPECT_THROW(ITableFilterObjectProxy::CreateCompositeObjectProxy(0, filters), AssertionFailure);
}

/// For each type, a list of three objects whose middle one has the null flag set, and what its
/// list reader and tag reader give back.
struct ReaderCase {
    // A label for the trace only; nothing is looked up by it.
    const char* type;
    /// Makes the three objects and gives the first text of each kept object's value.
    Rule::CompositeObjectProxy* (*make)();
    // Runs the type's list reader and flattens the values into plain texts, so that six different
    // value types can be compared in one loop.
    TextList (*read)(const Rule::CompositeObjectProxy*);
    // Reads the tags of the same list; the test expects them to leave out the same objects as the
    // values do.
    Rule::TagVector (*tags)(const Rule::CompositeObjectProxy*);
    // The texts of the first and third object only, in list order.
    TextList expected;
};

// Interface must be named by the caller, while Value is deduced from the braced list. At least two
// values are needed for At(1), and the test that uses the result needs three.
template <class Interface, class Value>
Rule::CompositeObjectProxy* ThreeWithNullMiddle(std::initializer_list<Value> values) {
    typename Interface::ValueVector records(values);
    // The context is 1 because a list made from values refuses 0.
    Rule::CompositeObjectProxy* list = Interface::CreateCompositeObjectProxy(1, records);
    // The flag is set after creation, so the object stays in the list and still holds its value.
    // Only the readers are to pass over it.
    list->At(1)->SetNull(true);
    return list;
}

const ReaderCase kReaders[] = {
    {"Table",
     [] {
         return ThreeWithNullMiddle<ITableObjectProxy>(
             {TableRecord("a", {"A"}, {}), TableRecord("b", {}, {}), TableRecord("c", {}, {})});
     },
     [](const Rule::CompositeObjectProxy* list) {
         TextList titles;
         // Only the first table has a header and none has rows, so the titles alone tell which
         // tables were kept.
         for (const auto& table : ITableObjectProxy::GetTableProxies(list))
             titles.push_back(table.GetTitle().str());
         return titles;
     },
     &ITableObjectProxy::GetTableTags,
     {"a", "c"}},
    {"Row",
     [] {
         // The third row has two cells, and the reader joins the cells of all kept rows into one
         // list. The expected texts are therefore "a" from the first row, then "c" and "d" from
         // the third, with "b" skipped.
         return ThreeWithNullMiddle<IRowObjectProxy>(
             {RowRecord({"a"}), RowRecord({"b"}), RowRecord({"c", "d"})});
     },
     [](const Rule::CompositeObjectProxy* list) {
         TextList cells;
         for (const auto& row : IRowObjectProxy::GetRowProxies(list))
             for (const UString& cell : row.ViewCells()) cells.push_back(cell.str());
         return cells;
     },
     &IRowObjectProxy::GetRowTags,
     {"a", "c", "d"}},
    {"Column",
     [] {
         return ThreeWithNullMiddle<IColumnObjectProxy>({ColumnObjectProxyData("a", {}),
                                                         ColumnObjectProxyData("b", {}),
                                                         ColumnObjectProxyData("c", {})});
     },
     [](const Rule::CompositeObjectProxy* list) {
         TextList headers;
         for (const auto& column : IColumnObjectProxy::GetColumnProxies(list))
             headers.push_back(column.GetHeader().str());
         return headers;
     },
     &IColumnObjectProxy::GetColumnTags,
     {"a", "c"}},
    {"TableFilter",
     [] {
         return ThreeWithNullMiddle<ITableFilterObjectProxy>(
             {TableFilterObjectProxyData("a", "Equal", "1"),
              TableFilterObjectProxyData("b", "Equal", "2"),
              TableFilterObjectProxyData("c", "Equal", "3")});
     },
     [](const Rule::CompositeObjectProxy* list) {
         TextList columns;
         for (const auto& filter : ITableFilterObjectProxy::GetTableFilterProxies(list))
             columns.push_back(filter.GetColumn().str());
         return columns;
     },
     &ITableFilterObjectProxy::GetTableFilterTags,
     {"a", "c"}},
    // The XML converters give the empty text, whatever the object holds.
    {"XmlDocument",
     [] {
         return ThreeWithNullMiddle<IXmlDocumentObjectProxy>(
             {UString("<a/>"), UString("<b/>"), UString("<c/>")});
     },
     [](const Rule::CompositeObjectProxy* list) {
         // Checking is off while the converters run and comes back when the lambda returns. As the
         // texts are empty for each object, the expected {"", ""} shows by its length that one of
         // three was skipped, and the tag check shows which one.
         Diagnostics::CheckingLevelScope unchecked(0);
         return Plain(IXmlDocumentObjectProxy::GetXmlDocumentProxies(list));
     },
     &IXmlDocumentObjectProxy::GetXmlDocumentTags,
     {"", ""}},
    {"XmlNode",
     [] {
         return ThreeWithNullMiddle<IXmlNodeObjectProxy>(
             {UString("<a/>"), UString("<b/>"), UString("<c/>")});
     },
     [](const Rule::CompositeObjectProxy* list) {
         // The scope is needed here for the same reason as for documents, and again only the
         // number of texts carries information.
         Diagnostics::CheckingLevelScope unchecked(0);
         return Plain(IXmlNodeObjectProxy::GetXmlNodeProxies(list));
     },
     &IXmlNodeObjectProxy::GetXmlNodeTags,
     {"", ""}},
};

TEST_F(ObjectTypesTest, ListReadersKeepTheOrderAndSkipObjectsWithTheNullFlag) {
    for (const ReaderCase& c : kReaders) {
        SCOPED_TRACE(c.type);
        Rule::CompositeObjectProxy* list = c.make();
        EXPECT_EQ(c.read(list), c.expected);
        // Index 1 is the flagged object, so the tags of 0 and 2 remain, in that order.
        EXPECT_EQ(c.tags(list), (Rule::TagVector{list->At(0)->GetTag(), list->At(2)->GetTag()}));

        // With the first and third flagged as well, nothing is left to keep, and both readers must
        // give an empty result rather than fail. The list is the one already read, so the flag is
        // looked at on each call.
        for (Rule::ObjectProxy* element : list->Elements()) element->SetNull(true);
        EXPECT_TRUE(c.read(list).empty());
        EXPECT_TRUE(c.tags(list).empty());
    }
}

// Rows stand for the other types here. Both readers are tried at each level, first with checking
// on, where a null list is a failed assertion, then with it off, where it counts as an empty one.
TEST_F(ObjectTypesTest, ListReadersRefuseANullListWhileCheckingAndGiveNothingOtherwise) {
    EXPECT_THROW(IRowObjectProxy::GetRowProxies(nullptr), AssertionFailure);
    EXPECT_THROW(IRowObjectProxy::GetRowTags(nullptr), AssertionFailure);
    // Stays in force to the end of the test, so the throwing cases have to come before it.
    Diagnostics::CheckingLevelScope unchecked(0);
    EXPECT_TRUE(IRowObjectProxy::GetRowProxies(nullptr).empty());
    EXPECT_TRUE(IRowObjectProxy::GetRowTags(nullptr).empty());
}

}  // namespace
}  // namespace Zavrel::Table::Testing
