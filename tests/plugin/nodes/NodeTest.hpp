#pragma once

// The fixture of the node tests: tables, rows, columns and filters written as short literals,
// nodes run through the host by their template identifiers, and results read back as literals.

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <plovdex/no/ind/Table_IColumnObjectProxy.hpp>
#include <plovdex/no/ind/Table_IRowObjectProxy.hpp>
#include <plovdex/no/ind/Table_ITableFilterObjectProxy.hpp>
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_RowObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/PluginTest.hpp>
#include <plovdex_test/ScopedVariable.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/system/L10N.hpp>

namespace Zavrel::Table::Testing {

using PlovdexTest::NodeOutcome;

/// Cells separated by commas: "a,b" gives a and b, "" gives no cells.
inline UStringVector Cells(std::string_view line) {
    UStringVector cells;
    if (!line.empty()) UString(line).split(',', cells);
    return cells;
}

inline std::string Joined(CellsView texts, char separator = ',') {
    std::string line;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) line += separator;
        line += texts[i].str();
    }
    return line;
}

/// A table record from lines: the first holds the header, each later one a row ("" is a row
/// without cells).
inline TableObjectProxyData TableRecord(std::string_view lines, const char* title = "") {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = lines.find('\n', start);
        parts.push_back(lines.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    RowVector rows;
    for (std::size_t i = 1; i < parts.size(); ++i) rows.emplace_back(Cells(parts[i]));
    return TableObjectProxyData(title, Cells(parts.front()), rows);
}

/// A record as lines, the inverse of TableRecord (the title apart).
inline std::string Lines(const TableObjectProxyData& table) {
    std::string text = Joined(table.ViewColumns());
    for (const RowObjectProxyData& row : table.ViewRows()) text += "\n" + Joined(row.ViewCells());
    return text;
}

/// Cases of parameterised tests print as their name (bring in with `using Testing::PrintTo;`).
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NodeTest : public PlovdexTest::PluginTest {
protected:
    void TearDown() override {
        System::L10N::SetLanguage("en");
        PluginTest::TearDown();
    }

    static Rule::ObjectProxy* Table(std::string_view lines, const char* title = "") {
        return ITableObjectProxy::CreateObjectProxy(0, TableRecord(lines, title));
    }
    static Rule::ObjectProxy* Row(std::string_view cells, const AssocVector& assocs = {}) {
        RowObjectProxyData row(Cells(cells));
        row.SetAssocs(assocs);
        return IRowObjectProxy::CreateObjectProxy(0, row);
    }
    static Rule::ObjectProxy* Column(const char* header, std::string_view cells) {
        return IColumnObjectProxy::CreateObjectProxy(0,
                                                     ColumnObjectProxyData(header, Cells(cells)));
    }
    static Rule::ObjectProxy* Filter(const char* column, const char* op, const char* value) {
        return ITableFilterObjectProxy::CreateObjectProxy(
            0, TableFilterObjectProxyData(column, op, value));
    }
    static Rule::CompositeObjectProxy* Rows(const std::vector<Rule::ObjectProxy*>& rows) {
        return List(RowObjectProxyTemplate::GetIdentifier(), rows);
    }
    static Rule::CompositeObjectProxy* Columns(const std::vector<Rule::ObjectProxy*>& columns) {
        return List(ColumnObjectProxyTemplate::GetIdentifier(), columns);
    }
    static Rule::CompositeObjectProxy* Filters(const std::vector<Rule::ObjectProxy*>& filters) {
        return List(TableFilterObjectProxyTemplate::GetIdentifier(), filters);
    }
    /// An object with its null flag set, as the host makes for a tag naming nothing.
    static Rule::ObjectProxy* Nulled(Rule::ObjectProxy* object) {
        object->SetNull(true);
        return object;
    }

    /// A Table object's record, as lines.
    static std::string LinesOf(Rule::ObjectProxy* table) {
        return table == nullptr ? "<none>" : Lines(TableObjectProxy::GetTable(table));
    }
    static std::string TitleOf(Rule::ObjectProxy* table) {
        return TableObjectProxy::GetTable(table).GetTitle().str();
    }
    static std::vector<std::string> TextsOf(const Rule::CompositeObjectProxy* list) {
        return PlovdexTest::Plain(Rule::StringObjectProxy::GetStrings(list));
    }
    static std::vector<int> IntegersOf(const Rule::CompositeObjectProxy* list) {
        const Rule::IntVector values = Rule::IntegerObjectProxy::GetIntegers(list);
        return std::vector<int>(values.begin(), values.end());
    }

    /// The failure log line of a node, as the host's log receives it.
    static std::string FailureLine(const char* title, const char* name) {
        return std::string("+++ Failed to calculate node output data from '") + title + "' [" +
               name + "]...\n";
    }
};

}  // namespace Zavrel::Table::Testing
