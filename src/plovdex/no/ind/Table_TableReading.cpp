/*
 * Keeps a pointer to the record ReadTable returns and clears its column data on destruction.
 */
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableReading.hpp>

namespace Zavrel::Table {

// m_made is declared before m_record, so ReadTable receives it already constructed.
TableReading::TableReading(Rule::ObjectProxy* object)
    : m_record(&TableObjectProxy::ReadTable(object, m_made)) {}

TableReading::~TableReading() { ReleaseCache(); }

void TableReading::ReleaseCache() noexcept { m_record->ClearTableColumnData(); }

}  // namespace Zavrel::Table
