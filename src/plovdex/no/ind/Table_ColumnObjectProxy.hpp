#pragma once

#include <plovdex/no/ind/Table_ColumnObjectProxyData.hpp>
#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_IColumnObjectProxy.hpp>
#include <zavrel/rule/ObjectPrintContext.hpp>

namespace Zavrel::Table {

/// One table column: a header and its cells in row order.
class PLOVDEX_API ColumnObjectProxy : public IColumnObjectProxy {
public:
    ColumnObjectProxy();
    ~ColumnObjectProxy() override;

    /// The record of a host object of the Column type, read from its Header and Cells.
    static ColumnObjectProxyData GetColumn(Rule::ObjectProxy* object);

    /// "Table Column <header>"; the cells do not appear.
    bool PrintDetails(const Rule::ObjectProxy* object,
                      Rule::ObjectPrintContext* context) const override;
    /// The header.
    UString GetConciseDescription(const Rule::ObjectProxy* object) const override;
    /// One section, captioned with the header, holding the cells.
    bool ListInfo(const Rule::ObjectProxy* object) const override;

    /// Refills the record from `object`'s properties, as GetColumn does.
    void OnCreateObjectProxy(Rule::ObjectProxy* object) override;
    void OnCreateObjectProxy(unsigned int tag) override;
    void OnCreateObjectProxy(const ColumnObjectProxyData& value) override;

    UString GetHeader(Rule::ObjectProxy* object) const override;
    UStringVector GetCells(Rule::ObjectProxy* object) const override;

private:
    unsigned int CreateTag(Rule::ObjectProxy* object) const override;

    ColumnObjectProxyData m_column;
};

}  // namespace Zavrel::Table
