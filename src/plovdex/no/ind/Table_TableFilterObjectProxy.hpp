#pragma once

#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_ITableFilterObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableFilterObjectProxyData.hpp>
#include <zavrel/rule/ObjectPrintContext.hpp>

namespace Zavrel::Table {

/// One row filter: a column name, an operator name and a value. Any text is carried as the
/// operator; one outside the vocabulary shows with the empty symbol.
class PLOVDEX_API TableFilterObjectProxy : public ITableFilterObjectProxy {
public:
    TableFilterObjectProxy();
    ~TableFilterObjectProxy() override;

    /// The record of a host object of the Table Filter type; the texts are taken unchanged.
    static TableFilterObjectProxyData GetTableFilter(Rule::ObjectProxy* object);

    /// "Table Filter".
    bool PrintDetails(const Rule::ObjectProxy* object,
                      Rule::ObjectPrintContext* context) const override;
    /// "<column> <symbol> <value>".
    UString GetConciseDescription(const Rule::ObjectProxy* object) const override;
    /// One section with the captions Column, Operator and Value and one row.
    bool ListInfo(const Rule::ObjectProxy* object) const override;

    /// Refills the record from `object`'s properties, as GetTableFilter does (how a stored
    /// filter is re-created).
    void OnCreateObjectProxy(Rule::ObjectProxy* object) override;
    /// Changes nothing; not expected either (a failed assertion at a non-zero checking level).
    void OnCreateObjectProxy(unsigned int tag) override;
    void OnCreateObjectProxy(const TableFilterObjectProxyData& value) override;

    UString GetColumn(Rule::ObjectProxy* object) const override;
    /// The operator name, never its symbol.
    UString GetOperator(Rule::ObjectProxy* object) const override;
    UString GetValue(Rule::ObjectProxy* object) const override;

private:
    unsigned int CreateTag(Rule::ObjectProxy* object) const override;

    TableFilterObjectProxyData m_filter;
};

}  // namespace Zavrel::Table
