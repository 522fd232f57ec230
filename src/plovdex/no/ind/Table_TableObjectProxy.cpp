/*
 * Answers a table's title, header and rows from one held record, and prints that record or lists
 * it in the information window. Reading starts with OwnRecordHolder, which decides whether an
 * object answers from its own record. If so, ReadTable lends that record and GetTable copies it;
 * if not, the record is rebuilt from the object's properties and its Row objects. In the other
 * direction, RowsList makes new Row objects from the record on request. The OnCreateObjectProxy
 * overloads replace the record, and those taking a ready-made value leave its column cache unbuilt
 * until ReadTable needs it.
 */
#include <algorithm>
#include <plovdex/no/ind/Table_IRowObjectProxy.hpp>
#include <plovdex/no/ind/Table_RowObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <string>
#include <utility>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/text/UStringBuilder.hpp>

namespace Zavrel::Table {
namespace {

constexpr const char* kSource = "plovdex/no/ind/Table_TableObjectProxy";
// The limit message below spells out 500 in its text, so the two must change together,
// translations included.
constexpr std::size_t kPrintedRowLimit = 500;
constexpr std::size_t kOpeningRuleWidth = 86;
constexpr std::size_t kClosingRuleWidth = 83;

// A line of hyphens on a line of its own.
void PrintRule(Rule::ObjectPrintContext* context, std::size_t width) {
    // The leading newline ends the line in progress, because the header and the rows are printed
    // without one of their own.
    context->Print("\n%s\n", std::string(width, '-').c_str());
}

}  // namespace

TableObjectProxy::TableObjectProxy() = default;
TableObjectProxy::~TableObjectProxy() = default;

TableObjectProxy* TableObjectProxy::OwnRecordHolder(Rule::ObjectProxy* object) {
    // A Table object answers Title, Header and Rows from its record, so the answer can be made
    // from that record directly: no Row object per row. Stored values, when present, stand in
    // front of the record and are read instead.
    if (object == nullptr || object->HasStoredProperties()) return nullptr;
    // The cast gives null for an implementation of another kind, which sends callers to the
    // object's properties.
    return dynamic_cast<TableObjectProxy*>(object->GetImplementation());
}

TableObjectProxyData& TableObjectProxy::ReadTable(Rule::ObjectProxy* object,
                                                  TableObjectProxyData& made) {
    if (TableObjectProxy* table = OwnRecordHolder(object)) {
        // This changes the held record even though the caller only reads: the cache stays in the
        // object, and later calls return at once while it is not empty.
        table->m_table.UpdateTableColumnData();
        return table->m_table;
    }
    // The result refers to the caller's own variable here, so the reference is good only as long
    // as that variable is.
    made = GetTable(object);
    return made;
}

const TableObjectProxyData* TableObjectProxy::AnsweringRecord(Rule::ObjectProxy* object) {
    const TableObjectProxy* table = OwnRecordHolder(object);
    return table != nullptr ? &table->m_table : nullptr;
}

TableObjectProxyData TableObjectProxy::GetTable(Rule::ObjectProxy* object) {
    // Either way the cache is built afresh from the rows.
    if (const TableObjectProxy* table = OwnRecordHolder(object)) {
        // Built from its three parts instead of copied whole, because a copy would bring the old
        // cache along and UpdateTableColumnData does nothing when the cache is not empty.
        TableObjectProxyData record(table->m_table.GetTitle(), table->m_table.GetColumns(),
                                    RowStore(table->m_table.ViewRows()));
        record.UpdateTableColumnData();
        return record;
    }
    TableObjectProxyData record;
    // The properties and Row objects read here are temporaries: reclaim them before returning.
    Rule::ObjectScope scope;
    record.SetTitle(GetTitleValueFromProxy(object));
    record.SetColumns(GetHeaderValueFromProxy(object));
    RowStore rows;
    // Without a Rows list the table simply has no rows; title and header are still kept.
    if (Rule::CompositeObjectProxy* list = GetRowsValueFromProxy(object)) {
        for (Rule::ObjectProxy* element : list->Elements()) {
            ZAVREL_ASSERT(element != nullptr);
            // A null element that gets past the assertion is skipped, so the rows after it move up
            // by one index.
            if (element != nullptr) rows.Append(RowObjectProxy::GetRow(element));
        }
    }
    record.SetRows(std::move(rows));
    // This has to follow both setters. SetRows first fills any pending column index from the rows
    // held until then, so a cache built earlier would be indexed from the empty store and find
    // nothing.
    record.UpdateTableColumnData();
    return record;
}

bool TableObjectProxy::PrintDetails(const Rule::ObjectProxy* /*object*/,
                                    Rule::ObjectPrintContext* context) const {
    context->Print("Table %s", m_table.GetTitle().utf8_str());

    char cell_format[15];
    // The result is "%30s": shorter texts are padded on the left to 30 characters, longer ones are
    // printed in full and push the rest of the line to the right.
    STR_snprintf(cell_format, sizeof cell_format, "%%%s%d%s", "", 30, "s");

    const RowStore& rows = m_table.ViewRows();
    std::size_t limit = rows.size();
    if (rows.size() > kPrintedRowLimit) {
        const char* message = System::L10N::Localize(
            kSource, "Table::ReadTableNodeLogic::PrintDetailsLimitedRows",
            "The table has a large number of rows (%d). Only the first 500 rows have been output "
            "to the information window.",
            "Table -> ReadTableNodeLogic -> PrintDetailsLimitedRows", nullptr);
        const UString text = UStringFormatter(message)(static_cast<int>(rows.size())).ToUString();
        // The message is data, never a format: a translation could hold a conversion.
        context->Print("%s", text.utf8_str());
        limit = kPrintedRowLimit;
    }

    PrintRule(context, kOpeningRuleWidth);
    context->Print("RowNo  ");
    for (const UString& name : m_table.ViewColumns()) {
        context->Print(cell_format, name.utf8_str());
    }
    // Row indexes count from 0 and are shown from 1. With 1200 rows the limit is 500, so indexes 0
    // to 499 print as 1 to 500.
    rows.ForEachCells(0, limit, [&](std::size_t i, const CellsView& cells) {
        context->Print("\n[  %d   ]", static_cast<int>(i + 1));
        for (const UString& cell : cells) {
            context->Print(cell_format, cell.empty() ? "empty" : cell.utf8_str());
        }
    });
    PrintRule(context, kClosingRuleWidth);
    return true;
}

UString TableObjectProxy::GetConciseDescription(const Rule::ObjectProxy* /*object*/) const {
    const auto rows = static_cast<unsigned long long>(m_table.ViewRows().size());
    const auto columns = static_cast<unsigned long long>(m_table.ViewColumns().size());
    return UStringFormatter("%u X %u")(rows)(columns).ToUString();
}

bool TableObjectProxy::ListInfo(const Rule::ObjectProxy* object) const {
    UString caption(System::L10N::Localize(kSource, "TableObjectProxy:ListInfo:title", "Table",
                                           "TableObjectProxy:ListInfo", nullptr));
    caption.append(": ");
    caption.append(m_table.GetTitle());
    const UString row_number(System::L10N::Localize(kSource, "TableObjectProxy:ListInfo:rowNumber",
                                                    "Row Number", "TableObjectProxy:ListInfo",
                                                    nullptr));
    std::shared_ptr<InfoWindow::Document> document = InfoWindow::GetDocument();
    // The object must not be null here, as its name is read. Name and title together form the key,
    // so two objects with the same title but different names get different keys.
    UString key = object->GetName();
    key.append(m_table.GetTitle());

    std::shared_ptr<InfoWindow::Section> section = document->AddSection(key, caption);
    std::shared_ptr<InfoWindow::Grid> grid = section->GetGrid();
    grid->AddGridColumn(row_number);
    for (const UString& name : m_table.ViewColumns()) {
        grid->AddGridColumn(name);
    }
    const RowStore& rows = m_table.ViewRows();
    // One grid row per table row: those past the rows the window keeps are only counted.
    const std::size_t limit = grid->GetRowLimit();
    // A limit of 0 means no limit. With 1500 rows and a limit of 1000, 1000 rows are listed and
    // 500 counted as dropped; with a limit of 0 all are listed and none dropped.
    const std::size_t kept = limit == 0 ? rows.size() : std::min(rows.size(), limit);
    rows.ForEachCells(0, kept, [&](std::size_t i, const CellsView& cells) {
        grid = section->GetGrid();
        // The row number comes first in each row because its column was added ahead of the
        // header's columns.
        grid->AddIntegerCell(static_cast<int>(i + 1))->SetStyle("non_bold");
        for (const UString& cell : cells) grid->AddTextCell(cell);
    });
    grid->CountDroppedRows(rows.size() - kept);
    return true;
}

std::optional<Rule::RowSource> TableObjectProxy::GetRowSource(const Rule::ObjectProxy* object,
                                                              std::size_t row) const {
    // Stored values stand in front of the record: their rows are not the record's.
    if (object == nullptr || object->HasStoredProperties() || row >= m_table.ViewRows().size()) {
        return std::nullopt;
    }
    return m_table.ViewRows().SourceOf(row);
}

bool TableObjectProxy::SetRowSource(Rule::ObjectProxy* /*object*/, std::size_t /*row*/,
                                    const Rule::RowSource& /*source*/) {
    return false;
}

void TableObjectProxy::OnCreateObjectProxy(Rule::ObjectProxy* object) {
    // GetTable returns a separate record, so this also works when the object is answered by this
    // very instance.
    m_table = GetTable(object);
}

void TableObjectProxy::OnCreateObjectProxy(unsigned int /*tag*/) {}

void TableObjectProxy::OnCreateObjectProxy(const TableObjectProxyData& value) {
    // Only title, columns and rows are copied. The value's cache may hold indexes filled before
    // its rows were last replaced, since SetRows keeps them.
    m_table =
        TableObjectProxyData(value.GetTitle(), value.GetColumns(), RowStore(value.ViewRows()));
}

void TableObjectProxy::OnCreateObjectProxy(TableObjectProxyData&& value) noexcept {
    m_table = std::move(value);
    // The move brings the value's cache along, so it is cleared afterwards; otherwise ReadTable
    // would find it not empty and keep using it.
    m_table.ClearTableColumnData();
}

UString TableObjectProxy::GetTitle(Rule::ObjectProxy* /*object*/) const {
    return m_table.GetTitle();
}

UStringVector TableObjectProxy::GetHeader(Rule::ObjectProxy* /*object*/) const {
    return m_table.GetColumns();
}

Rule::CompositeObjectProxy* TableObjectProxy::GetRows(Rule::ObjectProxy* object) const {
    return RowsList(object, m_table.ViewRows().size());
}

Rule::ObjectProxy* TableObjectProxy::GetChildObjectProxyStart(Rule::ObjectProxy* object,
                                                              const UString& name,
                                                              std::size_t count) const {
    // Only Rows can be cut short; any other property is answered in full by the ordinary lookup.
    if (name != TableObjectProxyTemplate::GetRowsPropertyAttributeName()) {
        return GetChildObjectProxy(object, name);
    }
    return RowsList(object, count);
}

Rule::CompositeObjectProxy* TableObjectProxy::RowsList(Rule::ObjectProxy* object,
                                                       std::size_t count) const {
    Rule::CompositeObjectProxy* list = Rule::Factory::CreateCompositeObjectProxy(
        object, TableObjectProxyTemplate::GetIdentifier(),
        TableObjectProxyTemplate::GetRowsPropertyAttributeName());
    const unsigned int tag = object != nullptr ? object->GetTag() : 0;
    std::size_t made = 0;
    for (const RowObjectProxyData& row : m_table.ViewRows()) {
        // With a count of 2 and five rows, rows 0 and 1 are appended and the loop stops at row 2.
        // A count of 0 gives an empty list, and one beyond the last row gives them all.
        if (made++ == count) break;
        list->Append(IRowObjectProxy::CreateObjectProxy(tag, row));
    }
    return list;
}

unsigned int TableObjectProxy::CreateTag(Rule::ObjectProxy* /*object*/) const { return 0; }

}  // namespace Zavrel::Table
