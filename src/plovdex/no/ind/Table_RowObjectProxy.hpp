#pragma once

#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_IRowObjectProxy.hpp>
#include <plovdex/no/ind/Table_RowObjectProxyData.hpp>
#include <zavrel/rule/IRowSources.hpp>
#include <zavrel/rule/ObjectPrintContext.hpp>

namespace Zavrel::Table {

/// One table row: its cells and the tags of the design entities associated with it. The
/// AssociatedObjects are not stored: every request builds a new list of entity objects.
class PLOVDEX_API RowObjectProxy : public IRowObjectProxy, public Rule::IRowSources {
public:
    RowObjectProxy();
    ~RowObjectProxy() override;

    /// The record of a host object of the Row type: its Cells, and the entity tags of its
    /// AssociatedObjects in list order.
    static RowObjectProxyData GetRow(Rule::ObjectProxy* object);

    /// A fixed text; the row's contents do not appear.
    bool PrintDetails(const Rule::ObjectProxy* object,
                      Rule::ObjectPrintContext* context) const override;
    /// The cells joined by ", ".
    UString GetConciseDescription(const Rule::ObjectProxy* object) const override;
    /// One section holding the cells.
    bool ListInfo(const Rule::ObjectProxy* object) const override;

    /// Refills the record from `object`'s properties, as GetRow does.
    void OnCreateObjectProxy(Rule::ObjectProxy* object) override;
    void OnCreateObjectProxy(unsigned int tag) override;
    void OnCreateObjectProxy(const RowObjectProxyData& value) override;

    UStringVector GetCells(Rule::ObjectProxy* object) const override;
    /// A new list of entity objects, one per associated tag in the record's order, made for the
    /// row's own tag.
    Rule::CompositeObjectProxy* GetAssociatedObjects(Rule::ObjectProxy* object) const override;

    /// Where the row (row 0) came from, for a row that answers from its record.
    std::optional<Rule::RowSource> GetRowSource(const Rule::ObjectProxy* object,
                                                std::size_t row) const override;
    /// Gives the record of row 0 a source.
    bool SetRowSource(Rule::ObjectProxy* object, std::size_t row,
                      const Rule::RowSource& source) override;

private:
    unsigned int CreateTag(Rule::ObjectProxy* object) const override;

    RowObjectProxyData m_row;
};

}  // namespace Zavrel::Table
