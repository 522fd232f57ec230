#pragma once

#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Table {

/// A table input read for the length of one node's work: the Table object's own record where
/// TableObjectProxy::ReadTable can lend it, else a record made for this reading. The column
/// cache built for the reading is released when it ends (or earlier, on request), so a table
/// does not keep the indexes of every node that read it.
class TableReading {
public:
    explicit TableReading(Rule::ObjectProxy* object);
    ~TableReading();
    TableReading(const TableReading&) = delete;
    TableReading& operator=(const TableReading&) = delete;

    /// The record, its cache built; valid while the reading lasts. Callers only read it.
    TableObjectProxyData& Record() noexcept { return *m_record; }
    /// Releases the column cache once the lookups are done, before the node makes its results.
    void ReleaseCache() noexcept;

private:
    TableObjectProxyData m_made;
    TableObjectProxyData* m_record;
};

}  // namespace Zavrel::Table
