#pragma once

#include <cstddef>
#include <plovdex/no/ind/Table_Export.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <zavrel/rule/IRowSources.hpp>
#include <zavrel/rule/ObjectPrintContext.hpp>

namespace Zavrel::Table {

/// A whole table (title, header and rows) travelling through the rule graph. Its Rows are not
/// stored: every request builds a new list of Row objects from the record.
class PLOVDEX_API TableObjectProxy : public ITableObjectProxy, public Rule::IRowSources {
public:
    TableObjectProxy();
    ~TableObjectProxy() override;

    /// The record of a host object of the Table type, read from its properties; its column
    /// cache is built. Every element of the Rows list becomes a row, null flag or not.
    static TableObjectProxyData GetTable(Rule::ObjectProxy* object);
    /// The record GetTable gives, without copying it where it can: a Table object that answers
    /// from its own record lends that record, its column cache built on first use; for any
    /// other object GetTable's record is put into `made` and that is returned. Callers only
    /// read the record (lookups included), while the object lives and `made` is in scope.
    static TableObjectProxyData& ReadTable(Rule::ObjectProxy* object, TableObjectProxyData& made);
    /// The record a Table object answers its Title, Header and Rows from, or null when the
    /// object answers otherwise (from stored values, or it is no Table object). Valid while the
    /// object lives unchanged; its column cache is not built for this.
    static const TableObjectProxyData* AnsweringRecord(Rule::ObjectProxy* object);

    /// "Table <title>", then the header and at most 500 rows in fields of 30 characters.
    bool PrintDetails(const Rule::ObjectProxy* object,
                      Rule::ObjectPrintContext* context) const override;
    /// "<rows> X <columns>".
    UString GetConciseDescription(const Rule::ObjectProxy* object) const override;
    /// One section: a row-number column and the header, one grid row per table row.
    bool ListInfo(const Rule::ObjectProxy* object) const override;

    /// Replaces the record by GetTable of `object`.
    void OnCreateObjectProxy(Rule::ObjectProxy* object) override;
    void OnCreateObjectProxy(unsigned int tag) override;
    void OnCreateObjectProxy(const TableObjectProxyData& value) override;
    /// As the copying overload, taking the value's containers.
    void OnCreateObjectProxy(TableObjectProxyData&& value) noexcept;

    UString GetTitle(Rule::ObjectProxy* object) const override;
    UStringVector GetHeader(Rule::ObjectProxy* object) const override;
    /// A new list of Row objects, one per row, each made for the table's own tag.
    Rule::CompositeObjectProxy* GetRows(Rule::ObjectProxy* object) const override;
    /// For a reader of the first `count` rows: a new list of Row objects for those only.
    Rule::ObjectProxy* GetChildObjectProxyStart(Rule::ObjectProxy* object, const UString& name,
                                                std::size_t count) const override;

    /// Where row `row` came from, for a table that answers from its own rows.
    std::optional<Rule::RowSource> GetRowSource(const Rule::ObjectProxy* object,
                                                std::size_t row) const override;
    /// A table takes its rows' sources from its Row objects: false.
    bool SetRowSource(Rule::ObjectProxy* object, std::size_t row,
                      const Rule::RowSource& source) override;

private:
    unsigned int CreateTag(Rule::ObjectProxy* object) const override;
    /// The Table implementation behind `object` when the object answers from it, else null.
    static TableObjectProxy* OwnRecordHolder(Rule::ObjectProxy* object);
    /// A new list of Row objects for the first `count` rows.
    Rule::CompositeObjectProxy* RowsList(Rule::ObjectProxy* object, std::size_t count) const;

    /// Holds a column cache only one built from its own rows: a stored value's cache is
    /// dropped, so a lent record never answers from a cache of other rows.
    TableObjectProxyData m_table;
};

}  // namespace Zavrel::Table
