// Reading a Table object's record in place: the lent record answers lookups from the object's
// own rows, whatever cache the record it was made from carried.

#include <functional>
#include <utility>

#include "ObjectTypesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

// A record whose cache was built over rows it no longer has: its lookups still answer "old".
TableObjectProxyData RecordWithACacheOfOtherRows() {
    TableObjectProxyData record = TableRecord("T", {"A"}, {{"old"}});
    record.UpdateTableColumnData();
    UStringVector filled;
    record.GetColumn("A", filled);
    record.SetRows(Rows({{"new1"}, {"new2"}}));
    return record;
}

struct Creation {
    const char* name;
    std::function<Rule::ObjectProxy*(unsigned int, TableObjectProxyData&)> create;
};

TEST_F(ObjectTypesTest, AReadTableRecordAnswersFromTheObjectsOwnRows) {
    const Creation creations[] = {
        {"copied in",
         [](unsigned int context, TableObjectProxyData& record) {
             return ITableObjectProxy::CreateObjectProxy(context, record);
         }},
        {"handed over",
         [](unsigned int context, TableObjectProxyData& record) {
             return ITableObjectProxy::CreateObjectProxy(context, std::move(record));
         }},
    };
    for (const Creation& creation : creations) {
        SCOPED_TRACE(creation.name);
        TableObjectProxyData record = RecordWithACacheOfOtherRows();
        Rule::ObjectProxy* object = creation.create(Context(), record);

        TableObjectProxyData made;
        TableObjectProxyData& table = TableObjectProxy::ReadTable(object, made);
        UStringVector column;
        ASSERT_TRUE(table.GetColumn("a", column)) << "the cache is built";
        EXPECT_EQ(Plain(column), (TextList{"new1", "new2"}));
        EXPECT_EQ(Plain(TableObjectProxy::GetTable(object).GetColumns()), TextList{"A"});
        EXPECT_EQ(object->GetImplementation()->GetConciseDescription(object).str(), "2 X 1");
    }
}

}  // namespace
}  // namespace Zavrel::Table::Testing
