/*
 * Builds a table from a title, header names and Row objects in one node run. The inputs are read
 * first, then ValidateHeader decides whether to go on. Each non-null row is then read into a
 * record and fitted to the header's width, and last the table record takes over the header and the
 * rows and becomes the output object.
 */
#include <optional>
#include <plovdex/no/ind/Table_ConstructTableNodeLogic.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_RowObjectProxy.hpp>
#include <set>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

constexpr const char* kSource = "plovdex/no/ind/Table_ConstructTableNodeLogic";
constexpr const char* kContext = "Table -> ConstructTableNodeLogic";

/// Whether the header names are unique under the collating order and none is empty; reports
/// the first problem found (uniqueness before emptiness) on the header port.
bool ValidateHeader(const Rule::NodeSingularExecutionData& data, const UStringVector& header) {
    std::optional<UString> problem;
    // The set keeps one of each group of names that collate as equal, so a smaller size means a
    // duplicate: A, B, A gives 2 against 3.
    const std::set<UString, UString::CollatingComparator, Memory::SMAlloc<UString>> distinct(
        header.begin(), header.end());
    if (distinct.size() < header.size()) {
        problem = Localized(kSource, "ConstructTableNodeLogic_1",
                            "Table Header column strings are required to be unique.", kContext);
    } else {
        // Reached with unique names only. Two empty names count as duplicates and get the
        // uniqueness message instead; a header list without entries passes both checks.
        for (const UString& name : header) {
            if (name.empty()) {
                problem = Localized(kSource, "ConstructTableNodeLogic_2",
                                    "Table Header column strings cannot be empty.", kContext);
                break;
            }
        }
    }
    if (!problem) return true;
    Helper(data).AddPortValidationError(ConstructTableNodeTemplate::GetHeaderInputName(), *problem);
    return false;
}

}  // namespace

ConstructTableNodeLogic::ConstructTableNodeLogic() = default;
ConstructTableNodeLogic::~ConstructTableNodeLogic() = default;

bool ConstructTableNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    const UString title = ReadString(data, ConstructTableNodeTemplate::GetTitleInputName());
    UStringVector header =
        ReadRequiredStrings(data, ConstructTableNodeTemplate::GetHeaderInputName());
    const std::vector<Rule::ObjectProxy*> rowObjects =
        ReadObjects(data, ConstructTableNodeTemplate::GetRowsInputName());

    // An invalid header stops the node before its build step, without a log line.
    if (!ValidateHeader(data, header)) return false;

    RowVector rows;
    // An upper bound, as null entries are skipped.
    rows.reserve(rowObjects.size());
    for (Rule::ObjectProxy* rowObject : rowObjects) {
        // A null entry leaves no gap: for row A, null, row B the table has two rows, and B is the
        // second.
        if (rowObject->IsNull()) continue;
        RowObjectProxyData row = RowObjectProxy::GetRow(rowObject);
        // The width comes from header, so this must run before header is moved into the table
        // below.
        row.SetCells(CellsFittedToWidth(row.ViewCells(), header.size()));
        rows.push_back(std::move(row));
    }

    TableObjectProxyData table(title, std::move(header), std::move(rows));
    table.ClearTableColumnData();

    return FinishWithOutput(
        data, ConstructTableNodeTemplate::GetTableOutputName(),
        ITableObjectProxy::CreateObjectProxy(ContextTagFromInputs(data), table));
}

void RegisterConstructTableNodeLogic() {
    RegisterOnce<ConstructTableNodeLogic, ConstructTableNodeTemplate>();
}

}  // namespace Zavrel::Table
