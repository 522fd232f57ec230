// The information window's document and its two renderings.

#include <gtest/gtest.h>

#include <plovdex_test/PageTexts.hpp>
#include <string>
#include <vector>
#include <zavrel/infowindow/InfoWindow.hpp>

namespace {

using namespace Zavrel::InfoWindow;

// A listing as a table object makes one: numbered rows, the numbers in normal weight.
Document PeopleListing() {
    Document document;
    auto section = document.AddSection("Table 3", "People");
    section->GetGrid()->AddGridColumn("No.");
    section->GetGrid()->AddGridColumn("Name");
    section->GetGrid()->AddGridColumn("City");
    const char* rows[][2] = {{"Zo\xC3\xAB", "Brno"}, {"Alexander", ""}};
    int number = 1;
    for (const auto& row : rows) {
        auto grid = section->GetGrid();
        grid->AddIntegerCell(number == 2 ? 10 : number)->SetStyle("non_bold");
        grid->AddTextCell(row[0]);
        grid->AddTextCell(row[1]);
        ++number;
    }
    return document;
}

TEST(InfoWindowTextTest, AlignsColumnsByCharactersNotBytes) {
    EXPECT_EQ(RenderText(PeopleListing()),
              "People\n"
              "No.  Name       City\n"
              "  1  Zo\xC3\xAB        Brno\n"
              " 10  Alexander\n");
}

// Wide characters take two columns and combining marks none, so the columns after them line up
// on a terminal.
TEST(InfoWindowTextTest, AlignsColumnsByTheirWidthOnATerminal) {
    Document document;
    auto grid = document.AddSection("Table 4", "Parts")->GetGrid();
    grid->AddGridColumn("Part");
    grid->AddGridColumn("Supplier");
    for (const char* cell : {"\xE8\x9E\xBA\xE6\xA0\x93", "Kessler", "Cafe\xCC\x81",
                             "\xED\x95\x9C\xEA\xB5\xAD", "M6", "Norda"}) {
        grid->AddTextCell(cell);
    }
    EXPECT_EQ(RenderText(document),
              "Parts\n"
              "Part  Supplier\n"
              "\xE8\x9E\xBA\xE6\xA0\x93  Kessler\n"
              "Cafe\xCC\x81  \xED\x95\x9C\xEA\xB5\xAD\n"
              "M6    Norda\n");
}

TEST(InfoWindowTextTest, GridWithoutColumnsListsOneCellPerLineAndSectionsAreSeparated) {
    Document document;
    auto row = document.AddSection("Row 1", "Row");
    row->GetGrid()->AddTextCell("a")->SetStyle("non_bold");
    row->GetGrid()->AddTextCell("two\nlines");
    document.AddSection("Empty 2", "Nothing");
    EXPECT_EQ(RenderText(document), "Row\na\ntwo lines\n\nNothing\n");
}

TEST(InfoWindowTextTest, ShortLastRowIsKept) {
    Document document;
    auto grid = document.AddSection("k", "Filter")->GetGrid();
    grid->AddGridColumn("Column");
    grid->AddGridColumn("Operator");
    grid->AddTextCell("Price");
    grid->AddTextCell(">=");
    grid->AddTextCell("Extra");
    EXPECT_EQ(RenderText(document), "Filter\nColumn  Operator\nPrice   >=\nExtra\n");
}

TEST(InfoWindowHtmlTest, CaptionsAreHeaderCellsAndStylesBecomeClasses) {
    const std::string html = RenderHtml(PeopleListing(), "Listing");
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\" />"), std::string::npos);
    EXPECT_NE(html.find("<title>Listing</title>"), std::string::npos);
    EXPECT_NE(html.find("<h2>People</h2>"), std::string::npos);
    EXPECT_NE(html.find("<tr><th>No.</th><th>Name</th><th>City</th></tr>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td class=\"integer non_bold\">1</td><td>Zo\xC3\xAB</td>"
                        "<td>Brno</td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td class=\"integer non_bold\">10</td><td>Alexander</td>"
                        "<td></td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("td.non_bold { font-weight: normal; }"), std::string::npos);
    EXPECT_NE(html.find("th { font-weight: bold;"), std::string::npos);
    // Self-contained: nothing is fetched from elsewhere.
    EXPECT_EQ(html.find("<link"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");
}

TEST(InfoWindowHtmlTest, EveryTextIsEscaped) {
    Document document;
    auto section = document.AddSection("k\"><script>", "<b>caption</b>");
    section->GetGrid()->AddGridColumn("a&b");
    section->GetGrid()->AddTextCell("<script>alert('x')</script>")->SetStyle("x\" onclick=\"y");
    const std::string html = RenderHtml(document, "T<i>");
    // The texts come back as they were given.
    const auto texts =
        PlovdexTest::PageTexts(html, "//title | //h2 | //th | //td | //section/@data-key");
    ASSERT_TRUE(texts.has_value()) << "the page is not well-formed";
    EXPECT_EQ(*texts, (std::vector<std::string>{"T<i>", "k\"><script>", "<b>caption</b>", "a&b",
                                                "<script>alert('x')</script>"}));
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    EXPECT_EQ(html.find("onclick=\""), std::string::npos);
    EXPECT_NE(html.find("<title>T&lt;i&gt;</title>"), std::string::npos);
    EXPECT_NE(html.find("data-key=\"k&quot;&gt;&lt;script&gt;\""), std::string::npos);
    EXPECT_NE(html.find("<th>a&amp;b</th>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"xonclicky\">"), std::string::npos);
}

TEST(InfoWindowDocumentTest, OneSharedDocumentKeepsSectionsInOrder) {
    auto document = GetDocument();
    document->Clear();
    EXPECT_EQ(GetDocument(), document);
    GetDocument()->AddSection("a", "First");
    GetDocument()->AddSection("b", "Second");
    ASSERT_EQ(document->GetSections().size(), 2u);
    EXPECT_EQ(document->GetSections()[0]->GetCaption(), "First");
    EXPECT_EQ(document->GetSections()[1]->GetKey(), "b");
    // A grid fetched again is the same grid.
    auto section = document->GetSections()[0];
    section->GetGrid()->AddTextCell("x");
    EXPECT_EQ(section->GetGrid()->GetCells().size(), 1u);
    EXPECT_EQ(section->GetGrid()->GetCells()[0]->GetKind(), Cell::Kind::Text);
    document->Clear();
    EXPECT_TRUE(GetDocument()->GetSections().empty());
}

}  // namespace
