#include <plovdex/no/ind/Table_RowObjectProxy.hpp>
#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/system/L10N.hpp>

namespace Zavrel::Table {
namespace {

// The associated entities' tags, in list order; a row without the list has none.
AssocVector ReadAssociatedTags(Rule::ObjectProxy* object) {
    const Rule::CompositeObjectProxy* list =
        IRowObjectProxy::GetAssociatedObjectsValueFromProxy(object);
    return list != nullptr ? CAD::IEntityObjectProxy::GetEntityTags(list) : AssocVector();
}

}  // namespace

RowObjectProxy::RowObjectProxy() = default;
RowObjectProxy::~RowObjectProxy() = default;

RowObjectProxyData RowObjectProxy::GetRow(Rule::ObjectProxy* object) {
    // A Row object answers Cells and AssociatedObjects from its record, so its record is the
    // answer; reading it directly spares a property and an entity list per row when a table is
    // read back. Stored values, when present, stand in front of the record and are read instead.
    if (object != nullptr && !object->HasStoredProperties()) {
        if (const auto* row = dynamic_cast<const RowObjectProxy*>(object->GetImplementation())) {
            return row->m_row;
        }
    }
    RowObjectProxyData record;
    record.SetCells(GetCellsValueFromProxy(object));
    record.SetAssocs(ReadAssociatedTags(object));
    return record;
}

std::optional<Rule::RowSource> RowObjectProxy::GetRowSource(const Rule::ObjectProxy* object,
                                                            std::size_t row) const {
    // Stored values stand in front of the record, as they do for the cells.
    if (object == nullptr || object->HasStoredProperties() || row != 0) return std::nullopt;
    return m_row.GetSource();
}

bool RowObjectProxy::SetRowSource(Rule::ObjectProxy* object, std::size_t row,
                                  const Rule::RowSource& source) {
    if (object == nullptr || object->HasStoredProperties() || row != 0) return false;
    m_row.SetSource(source);
    return true;
}

bool RowObjectProxy::PrintDetails(const Rule::ObjectProxy* /*object*/,
                                  Rule::ObjectPrintContext* context) const {
    context->Print(UString("Custom Name: Row [TODO]"));
    return true;
}

UString RowObjectProxy::GetConciseDescription(const Rule::ObjectProxy* /*object*/) const {
    UString description;
    const char* separator = "";
    for (const UString& cell : m_row.ViewCells()) {
        description.append(separator);
        description.append(cell);
        separator = ", ";
    }
    return description;
}

bool RowObjectProxy::ListInfo(const Rule::ObjectProxy* object) const {
    const UString caption(System::L10N::Localize("plovdex/no/ind/Table_RowObjectProxy",
                                                 "RowObjectProxy:ListInfo:title", "Row",
                                                 "RowObjectProxy:ListInfo", nullptr));
    std::shared_ptr<InfoWindow::Document> document = InfoWindow::GetDocument();
    std::shared_ptr<InfoWindow::Section> section = document->AddSection(object->GetName(), caption);
    std::shared_ptr<InfoWindow::Grid> grid = section->GetGrid();
    for (const UString& cell : m_row.ViewCells()) {
        grid->AddTextCell(cell)->SetStyle("non_bold");
    }
    return true;
}

void RowObjectProxy::OnCreateObjectProxy(Rule::ObjectProxy* object) { m_row = GetRow(object); }

void RowObjectProxy::OnCreateObjectProxy(unsigned int /*tag*/) {}

void RowObjectProxy::OnCreateObjectProxy(const RowObjectProxyData& value) { m_row = value; }

UStringVector RowObjectProxy::GetCells(Rule::ObjectProxy* /*object*/) const {
    return m_row.GetCells();
}

Rule::CompositeObjectProxy* RowObjectProxy::GetAssociatedObjects(Rule::ObjectProxy* object) const {
    const unsigned int tag = object != nullptr ? object->GetTag() : 0;
    return CAD::IEntityObjectProxy::CreateCompositeObjectProxy(tag, m_row.ViewAssocs());
}

unsigned int RowObjectProxy::CreateTag(Rule::ObjectProxy* /*object*/) const { return 0; }

}  // namespace Zavrel::Table
