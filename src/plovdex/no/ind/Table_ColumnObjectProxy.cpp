/*
 * Keeps one column record, m_column, behind a Column object and answers the header, the cells and
 * the descriptions from it. The OnCreateObjectProxy overloads that take an object or a record
 * replace m_column whole; until one of them has run, the header is empty and there are no cells.
 * GetHeader and GetCells ignore the object passed to them.
 */
#include <plovdex/no/ind/Table_ColumnObjectProxy.hpp>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/system/L10N.hpp>

namespace Zavrel::Table {

ColumnObjectProxy::ColumnObjectProxy() = default;
ColumnObjectProxy::~ColumnObjectProxy() = default;

ColumnObjectProxyData ColumnObjectProxy::GetColumn(Rule::ObjectProxy* object) {
    ColumnObjectProxyData record;
    record.SetHeader(GetHeaderValueFromProxy(object));
    record.SetCells(GetCellsValueFromProxy(object));
    return record;
}

bool ColumnObjectProxy::PrintDetails(const Rule::ObjectProxy* /*object*/,
                                     Rule::ObjectPrintContext* context) const {
    // The header is a temporary that lives until the end of this statement, which keeps its text
    // valid during Print.
    context->Print("Table Column %s", m_column.GetHeader().utf8_str());
    return true;
}

UString ColumnObjectProxy::GetConciseDescription(const Rule::ObjectProxy* /*object*/) const {
    return m_column.GetHeader();
}

bool ColumnObjectProxy::ListInfo(const Rule::ObjectProxy* object) const {
    // The header as the virtual getter gives it, for the caption and the key alike.
    Rule::ObjectProxy* self = const_cast<Rule::ObjectProxy*>(object);
    UString caption(System::L10N::Localize("plovdex/no/ind/Table_ColumnObjectProxy",
                                           "ColumnObjectProxy:ListInfo:title", "Column",
                                           "ColumnObjectProxy:ListInfo", nullptr));
    caption.append(": ");
    caption.append(GetHeader(self));
    std::shared_ptr<InfoWindow::Document> document = InfoWindow::GetDocument();
    // Name and header are joined without a separator: an object named T1 with header Price gives
    // the key T1Price.
    UString key = object->GetName();
    key.append(GetHeader(self));

    std::shared_ptr<InfoWindow::Section> section = document->AddSection(key, caption);
    // Reads the record and not the virtual GetCells, so an override of GetCells does not change
    // the listed cells.
    for (const UString& cell : m_column.ViewCells()) {
        section->GetGrid()->AddTextCell(cell)->SetStyle("non_bold");
    }
    return true;
}

void ColumnObjectProxy::OnCreateObjectProxy(Rule::ObjectProxy* object) {
    m_column = GetColumn(object);
}

// No record comes with a tag, so m_column stays as it was.
void ColumnObjectProxy::OnCreateObjectProxy(unsigned int /*tag*/) {}

void ColumnObjectProxy::OnCreateObjectProxy(const ColumnObjectProxyData& value) {
    m_column = value;
}

UString ColumnObjectProxy::GetHeader(Rule::ObjectProxy* /*object*/) const {
    return m_column.GetHeader();
}

UStringVector ColumnObjectProxy::GetCells(Rule::ObjectProxy* /*object*/) const {
    return m_column.GetCells();
}

unsigned int ColumnObjectProxy::CreateTag(Rule::ObjectProxy* /*object*/) const { return 0; }

}  // namespace Zavrel::Table
