/*
 * Implements a filter object around one record of column, operator and value texts. The record is
 * filled from an object's properties or from a ready record, and the getters, the one-line
 * description and the information window grid read it back. The operator is kept as its name and
 * turned into a symbol just for display, through one lookup table.
 */
#include <plovdex/no/ind/Table_TableFilterObjectProxy.hpp>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/text/UStringBuilder.hpp>

namespace Zavrel::Table {
namespace {

constexpr const char* kSource = "plovdex/no/ind/Table_TableFilterObjectProxy";
constexpr const char* kListInfoContext = "TableFilterObjectProxy:ListInfo";

struct OperatorSymbol {
    const char* name;
    const char* symbol;
};

// The operator vocabulary, in the order names are tested; names match exactly.
constexpr OperatorSymbol kOperatorSymbols[] = {
    {"Equal", "="},       {"NotEqual", "!="},
    {"LessThan", "<"},    {"LessThanorEqual", "<="},
    {"GreaterThan", ">"}, {"GreaterThanorEqual", ">="},
};

// The symbol of an operator name; the empty text (a failed assertion at a non-zero checking
// level) for a name outside the vocabulary.
UString GetOperatorSymbol(const UString& name) {
    for (const OperatorSymbol& entry : kOperatorSymbols) {
        if (name == entry.name) {
            return UString(entry.symbol);
        }
    }
    // Reached only when no entry matched, for instance for "equal" or "<", since case counts and
    // symbols are not names.
    const bool is_known_operator = false;
    ZAVREL_ASSERT(is_known_operator);
    return UString();
}

// Each caption has its own key, while the source name and the context are the same for all of
// them.
UString LocalizeListInfo(const char* key, const char* english) {
    return UString(System::L10N::Localize(kSource, key, english, kListInfoContext, nullptr));
}

}  // namespace

TableFilterObjectProxy::TableFilterObjectProxy() = default;
TableFilterObjectProxy::~TableFilterObjectProxy() = default;

// Works without m_filter: the three properties are read into a fresh record, and the operator is
// not checked against the vocabulary here.
TableFilterObjectProxyData TableFilterObjectProxy::GetTableFilter(Rule::ObjectProxy* object) {
    TableFilterObjectProxyData record;
    record.SetColumn(GetColumnValueFromProxy(object));
    record.SetOperator(GetOperatorValueFromProxy(object));
    record.SetValue(GetValueValueFromProxy(object));
    return record;
}

bool TableFilterObjectProxy::PrintDetails(const Rule::ObjectProxy* /*object*/,
                                          Rule::ObjectPrintContext* context) const {
    context->Print("Table Filter");
    return true;
}

UString TableFilterObjectProxy::GetConciseDescription(const Rule::ObjectProxy* /*object*/) const {
    // Column "Width", operator "LessThanorEqual" and value "20" give "Width <= 20"; with an
    // unknown operator the symbol is empty and two spaces remain between column and value.
    return UStringFormatter("%U %U %U")(m_filter.GetColumn())(
               GetOperatorSymbol(m_filter.GetOperator()))(m_filter.GetValue())
        .ToUString();
}

bool TableFilterObjectProxy::ListInfo(const Rule::ObjectProxy* object) const {
    const UString title = LocalizeListInfo("TableFilterObjectProxy:ListInfo:title", "Table Filter");
    const UString column = LocalizeListInfo("TableFilterObjectProxy:ListInfo:column", "Column");
    const UString op = LocalizeListInfo("TableFilterObjectProxy:ListInfo:operator", "Operator");
    const UString value = LocalizeListInfo("TableFilterObjectProxy:ListInfo:value", "Value");
    std::shared_ptr<InfoWindow::Document> document = InfoWindow::GetDocument();

    std::shared_ptr<InfoWindow::Section> section = document->AddSection(object->GetName(), title);
    std::shared_ptr<InfoWindow::Grid> grid = section->GetGrid();
    // The cells below are added in the same order as these three columns, so a change of order has
    // to be made in both places.
    grid->AddGridColumn(column);
    grid->AddGridColumn(op);
    grid->AddGridColumn(value);

    grid = section->GetGrid();
    // Only the column name gets this style; the operator and value cells are added without one.
    grid->AddTextCell(m_filter.GetColumn())->SetStyle("non_bold");
    grid->AddTextCell(GetOperatorSymbol(m_filter.GetOperator()));
    grid->AddTextCell(m_filter.GetValue());
    return true;
}

void TableFilterObjectProxy::OnCreateObjectProxy(Rule::ObjectProxy* object) {
    // This host re-creates stored filters this way, so it is a supported path, not a fault.
    m_filter = GetTableFilter(object);
}

void TableFilterObjectProxy::OnCreateObjectProxy(unsigned int /*tag*/) {
    const bool host_creates_filters_by_tag = false;
    ZAVREL_ASSERT(host_creates_filters_by_tag);
}

void TableFilterObjectProxy::OnCreateObjectProxy(const TableFilterObjectProxyData& value) {
    m_filter = value;
}

UString TableFilterObjectProxy::GetColumn(Rule::ObjectProxy* /*object*/) const {
    return m_filter.GetColumn();
}

UString TableFilterObjectProxy::GetOperator(Rule::ObjectProxy* /*object*/) const {
    return m_filter.GetOperator();
}

UString TableFilterObjectProxy::GetValue(Rule::ObjectProxy* /*object*/) const {
    return m_filter.GetValue();
}

// Every filter gets the same tag, so a tag cannot identify a filter or lead back to its texts.
unsigned int TableFilterObjectProxy::CreateTag(Rule::ObjectProxy* /*object*/) const { return 0; }

}  // namespace Zavrel::Table
