// Storing an object of a table type as its property values and re-creating it through its
// factory, as a results file is saved and loaded: the refill paths of the four table types.

#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>

#include "ObjectTypesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using Rule::PropertyKind;

/// A new host object of `original`'s type holding `original`'s property values (object lists
/// element by element, plug-in objects stored in turn), with a fresh implementation attached by
/// the type's factory and refilled from them.
Rule::ObjectProxy* StoreAndRecreate(Rule::ObjectProxy* original) {
    const Rule::ObjectTypeTemplate* type =
        Rule::Templates::FindObjectType(original->GetIdentifier());
    if (type == nullptr) return original;  // host values and entities stand for themselves
    auto* copy = new Rule::ObjectProxy(original->GetIdentifier(), nullptr, 0);
    for (const Rule::PropertyTemplate& property : type->properties) {
        switch (property.kind) {
            case PropertyKind::String:
                copy->StoreString(property.name, original->GetStringProperty(property.name));
                break;
            case PropertyKind::StringList:
                copy->StoreStrings(property.name, original->GetStringProperties(property.name));
                break;
            case PropertyKind::ObjectList: {
                auto* list = static_cast<Rule::CompositeObjectProxy*>(
                    original->GetChildObjectProxy(property.name));
                std::vector<Rule::ObjectProxy*> elements;
                for (Rule::ObjectProxy* element : list->Elements()) {
                    elements.push_back(element->GetImplementation() != nullptr
                                           ? StoreAndRecreate(element)
                                           : element);
                }
                auto* stored =
                    new Rule::CompositeObjectProxy(list->GetIdentifier(), 0, property.name);
                stored->Set(elements);
                copy->StoreChildList(property.name, stored);
                break;
            }
            case PropertyKind::Identifier:
            case PropertyKind::Integer:
                break;
        }
    }
    Rule::FindObjectProxyFactory(original->GetIdentifier())->AttachObjectProxy(copy);
    copy->GetImplementation()->OnCreateObjectProxy(copy);
    copy->ClearStoredProperties();
    return copy;
}

class StoreRecreateTest : public ObjectTypesTest {
protected:
    void TearDown() override {
        CAD::IEntityObjectProxy::ClearAll();
        ObjectTypesTest::TearDown();
    }

    /// Everything an object shows of its value: description, print-out and listing.
    static std::string Appearance(const Rule::ObjectProxy* object) {
        InfoWindow::GetDocument()->Clear();
        object->GetImplementation()->ListInfo(object);
        std::string listing = InfoWindow::RenderText(*InfoWindow::GetDocument());
        InfoWindow::GetDocument()->Clear();
        return Describe(object) + "\n" + Print(object) + "\n" + listing;
    }

    static void ExpectSameValue(Rule::ObjectProxy* original) {
        Rule::ObjectProxy* copy = StoreAndRecreate(original);
        ASSERT_NE(copy, original);
        EXPECT_FALSE(copy->HasStoredProperties());
        EXPECT_EQ(copy->GetImplementation()->GetUniqueName(),
                  original->GetImplementation()->GetUniqueName());
        // The rendered listing leaves out the section key, which holds the object's own name.
        EXPECT_EQ(Appearance(copy), Appearance(original));
    }
};

TEST_F(StoreRecreateTest, ATableComesBackWithItsRowsAndTheirAssociatedObjects) {
    CAD::IEntityObjectProxy::Declare(601, "Beam");
    TableObjectProxyData record = TableRecord("T", {"A", "B"}, {{"1", ""}, {"3", "4", "5"}, {}});
    RowVector rows = record.GetRows();
    rows[1].SetAssocs({601, 999});
    record.SetRows(rows);
    Rule::ObjectProxy* original = MakeTable(record);
    Rule::ObjectProxy* copy = StoreAndRecreate(original);

    const TableObjectProxyData back = TableObjectProxy::GetTable(copy);
    EXPECT_EQ(back.GetTitle().str(), "T");
    EXPECT_EQ(Plain(back.GetColumns()), (TextList{"A", "B"}));
    ASSERT_EQ(back.ViewRows().size(), 3u);
    EXPECT_EQ(Plain(back.ViewRows()[1].ViewCells()), (TextList{"3", "4", "5"}));
    EXPECT_EQ(back.ViewRows()[1].GetAssocs(), (AssocVector{601, 999}));
    EXPECT_TRUE(back.ViewRows()[2].ViewCells().empty());
    EXPECT_EQ(Describe(copy), "3 X 2");
}

TEST_F(StoreRecreateTest, EachTableTypeShowsTheSameValueAfterItComesBack) {
    CAD::IEntityObjectProxy::Declare(602, "Slab");
    Rule::ObjectProxy* objects[] = {
        MakeTable(TableRecord("Stock", {"Item", "Qty"}, {{"bolt", "5"}, {"nut", ""}})),
        MakeTable(TableRecord("", {}, {})),
        MakeRow(RowRecord({"a", "", "c"}, {602, 602})),
        MakeRow(RowRecord({})),
        MakeColumn("Qty", {"1", " 2 ", ""}),
        MakeColumn("", {}),
        MakeFilter("Qty", "GreaterThanorEqual", "10"),
        // A filter is refilled at any checking level: this is how stored filters come back.
        MakeFilter(" Qty ", "LessThan", ""),
    };
    for (Rule::ObjectProxy* original : objects) {
        SCOPED_TRACE(original->GetName().str());
        ExpectSameValue(original);
    }
}

}  // namespace
}  // namespace Zavrel::Table::Testing
