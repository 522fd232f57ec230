#pragma once

// The fixture of the object type tests: objects made from short literals through the plug-in's
// creation functions, read back through the host, and their listings and print-outs.

#include <gtest/gtest.h>

#include <initializer_list>
#include <plovdex/no/ind/Table_ColumnObjectProxy.hpp>
#include <plovdex/no/ind/Table_RowObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableFilterObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <plovdex/no/ind/Table_XmlDocumentObjectProxy.hpp>
#include <plovdex/no/ind/Table_XmlNodeObjectProxy.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/PluginTest.hpp>
#include <string>
#include <vector>
#include <zavrel/infowindow/InfoWindow.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/system/L10N.hpp>

#include "../model/TableLiterals.hpp"

namespace Zavrel::Table::Testing {

// Texts, Plain and Rows come with the model's literals. Inside the fixture, `Strings` names the
// host's string-list helper, hence the other name for a list of plain texts here.
using TextList = Strings;

inline TableObjectProxyData TableRecord(const std::string& title, const TextList& header,
                                        const std::vector<TextList>& rows) {
    return TableObjectProxyData(UString(title.c_str()), Texts(header), Rows(rows));
}

inline RowObjectProxyData RowRecord(const TextList& cells, const AssocVector& assocs = {}) {
    RowObjectProxyData row(Texts(cells));
    row.SetAssocs(assocs);
    return row;
}

/// The text of a file below tests/data/objects.
inline std::string Golden(const std::string& name) {
    return PlovdexTest::DataFile("objects", name);
}

/// One cell of a listing, as text: "<text>" or "<text>|<style>".
inline std::string CellText(const InfoWindow::Cell& cell) {
    std::string text = cell.GetText().str();
    if (!cell.GetStyle().empty()) text += "|" + cell.GetStyle().str();
    return text;
}

class ObjectTypesTest : public PlovdexTest::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        System::L10N::SetLanguage("en");
        InfoWindow::GetDocument()->Clear();
    }
    void TearDown() override {
        InfoWindow::GetDocument()->Clear();
        System::L10N::SetLanguage("en");
        PluginTest::TearDown();
    }

    /// A context for the objects a test makes: a string object with a tag of its own.
    static unsigned int Context() { return String("context")->GetTag(); }

    static Rule::ObjectProxy* MakeTable(const TableObjectProxyData& record) {
        return ITableObjectProxy::CreateObjectProxy(Context(), record);
    }
    static Rule::ObjectProxy* MakeRow(const RowObjectProxyData& record) {
        return IRowObjectProxy::CreateObjectProxy(Context(), record);
    }
    static Rule::ObjectProxy* MakeColumn(const std::string& header, const TextList& cells) {
        return IColumnObjectProxy::CreateObjectProxy(
            Context(), ColumnObjectProxyData(UString(header.c_str()), Texts(cells)));
    }
    static Rule::ObjectProxy* MakeFilter(const char* column, const char* op, const char* value) {
        return ITableFilterObjectProxy::CreateObjectProxy(
            Context(), TableFilterObjectProxyData(column, op, value));
    }

    /// The one section the listing of `object` writes, or null when it wrote none or several.
    static std::shared_ptr<InfoWindow::Section> ListedSection(const Rule::ObjectProxy* object) {
        InfoWindow::GetDocument()->Clear();
        EXPECT_TRUE(object->GetImplementation()->ListInfo(object));
        const auto& sections = InfoWindow::GetDocument()->GetSections();
        EXPECT_EQ(sections.size(), 1u);
        return sections.size() == 1 ? sections.front() : nullptr;
    }

    static TextList GridCells(const InfoWindow::Section& section) {
        TextList cells;
        for (const auto& cell : section.GetGrid()->GetCells()) cells.push_back(CellText(*cell));
        return cells;
    }
    static TextList GridColumns(const InfoWindow::Section& section) {
        TextList columns;
        for (const UString& caption : section.GetGrid()->GetColumns())
            columns.push_back(caption.str());
        return columns;
    }
};

}  // namespace Zavrel::Table::Testing
