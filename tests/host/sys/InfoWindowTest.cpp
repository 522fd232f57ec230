// The information window's document and its two renderings.

#include <gtest/gtest.h>

#include <plovdex_test/PageTexts.hpp>
#include <string>
#include <vector>
#include <zavrel/infowindow/InfoWindow.hpp>

namespace {

using namespace Zavrel::InfoWindow;
using Zavrel::UString;

// A listing as a table object makes one: numbered rows, the numbers in normal weight.
Document PeopleListing() {
    Document document;
    auto section = document.AddSection("Table 3", "People");
    section->GetGrid()->AddGridColumn("No.");
    section->GetGrid()->AddGridColumn("Name");
    section->GetGrid()->AddGridColumn("City");
    // The first name is 4 bytes but 3 characters; the empty city tests a row whose last cell shows
    // nothing.
    const char* rows[][2] = {{"Zo\xC3\xAB", "Brno"}, {"Alexander", ""}};
    int number = 1;
    for (const auto& row : rows) {
        auto grid = section->GetGrid();
        // The second row is numbered 10 instead of 2, so the numbers differ in width and their
        // right alignment can be seen.
        grid->AddIntegerCell(number == 2 ? 10 : number)->SetStyle("non_bold");
        grid->AddTextCell(row[0]);
        grid->AddTextCell(row[1]);
        ++number;
    }
    return document;
}

TEST(InfoWindowTextTest, AlignsColumnsByCharactersNotBytes) {
    // The name column is 9 wide, for "Alexander", with a gap of 2. The 3-character name is
    // therefore followed by 6 + 2 = 8 blanks; counting its 4 bytes would give 7. The empty last
    // cell leaves no trailing blanks.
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
    // The first cell is 6 bytes and 2 characters but 4 columns wide; "Cafe" with its combining
    // accent is 5 code points and also 4 columns. Both fill the 4-wide "Part" column exactly,
    // while "M6" needs 2 blanks of padding before the gap of 2. The grid is fetched once, so its
    // two columns cut the six cells into three rows.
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
    // The line feed inside the cell is shown as a backslash and an n, so that one cell stays one
    // line.
    row->GetGrid()->AddTextCell("two\nlines");
    // A section whose grid is never filled still shows its caption, after the blank line that
    // parts it from the section before.
    document.AddSection("Empty 2", "Nothing");
    EXPECT_EQ(RenderText(document), "Row\na\ntwo\\nlines\n\nNothing\n");
}

// A cell from data may hold anything: what would act on a terminal (clear it, set its title,
// start a line) shows as escapes, and the columns are aligned by what is shown.
TEST(InfoWindowTextTest, ControlCharactersShowEscapedAndColumnsAlignByTheEscapes) {
    Document document;
    auto grid = document.AddSection("k", "Cells\x1B]0;title\x07")->GetGrid();
    grid->AddGridColumn("Text");
    grid->AddGridColumn("Next");
    grid->AddTextCell("\x1B[2J");
    grid->AddTextCell("a");
    grid->AddTextCell("tab\there");
    grid->AddTextCell("b");
    // The literal is split because a hex escape takes in every hex digit after it: "\x9B1" would
    // be read as one escape with the value 0x9B1.
    grid->AddTextCell(
        "\xC2\x9B"
        "1m");  // the one-character form of an escape sequence
    grid->AddTextCell("c");
    // Widths count the escapes as shown: the last cell of the first column takes 10 characters and
    // sets the width, so "\e[2J", 5 characters, is followed by 5 + 2 = 7 blanks.
    EXPECT_EQ(RenderText(document),
              "Cells\\e]0;title\\x07\n"
              "Text        Next\n"
              "\\e[2J       a\n"
              "tab\\there   b\n"
              "\\xC2\\x9B1m  c\n");
}

TEST(InfoWindowTextTest, ShortLastRowIsKept) {
    Document document;
    auto grid = document.AddSection("k", "Filter")->GetGrid();
    grid->AddGridColumn("Column");
    grid->AddGridColumn("Operator");
    grid->AddTextCell("Price");
    grid->AddTextCell(">=");
    // The fifth cell opens a third row that never gets its second cell; the renderer must not wait
    // for a full row before writing it.
    grid->AddTextCell("Extra");
    EXPECT_EQ(RenderText(document), "Filter\nColumn  Operator\nPrice   >=\nExtra\n");
}

// A table listing fetches the grid anew for each row: a row shorter or longer than the header
// stays one row, and the rows after it keep their places.
Document RaggedListing() {
    Document document;
    auto section = document.AddSection("Table 4", "Parts");
    section->GetGrid()->AddGridColumn("No.");
    section->GetGrid()->AddGridColumn("Part");
    section->GetGrid()->AddGridColumn("Qty");
    // With the number added in front, the rows have 3, 4, 1 and 3 cells under 3 columns. Cutting
    // the 11 cells by threes would move "200" to the start of the third line and shift everything
    // after it.
    const std::vector<std::vector<const char*>> rows = {
        {"A-1", "10"}, {"A-3", "Screws", "200"}, {}, {"A-4", "5"}};
    int number = 1;
    for (const auto& row : rows) {
        // This fetch is what starts a new row, so it belongs inside the loop, once per row. Held
        // from outside, the grid would cut rows by the number of columns.
        auto grid = section->GetGrid();
        grid->AddIntegerCell(number++)->SetStyle("non_bold");
        for (const char* cell : row) grid->AddTextCell(cell);
    }
    return document;
}

TEST(InfoWindowTextTest, EveryRowOfAListingStartsALineWhateverItsLength) {
    // The 200 has no caption above it and gets a column of its own, two blanks after "Screws". The
    // row without data shows just its number.
    EXPECT_EQ(RenderText(RaggedListing()),
              "Parts\n"
              "No.  Part  Qty\n"
              "  1  A-1   10\n"
              "  2  A-3   Screws  200\n"
              "  3\n"
              "  4  A-4   5\n");
}

TEST(InfoWindowHtmlTest, EveryRowOfAListingIsARowOfThePage) {
    // The 200 stands alone in a fourth column and so counts as a column of numbers, with the class
    // "number". The 10 and the 5 share their column with "Screws" and get no class.
    const std::string html = RenderHtml(RaggedListing(), "Listing");
    for (const char* row :
         {"<tr><td class=\"integer non_bold\">1</td><td>A-1</td><td>10</td></tr>",
          "<tr><td class=\"integer non_bold\">2</td><td>A-3</td><td>Screws</td>"
          "<td class=\"number\">200</td></tr>",
          "<tr><td class=\"integer non_bold\">3</td></tr>",
          "<tr><td class=\"integer non_bold\">4</td><td>A-4</td><td>5</td></tr>"}) {
        EXPECT_NE(html.find(row), std::string::npos) << row << "\n" << html;
    }
}

TEST(InfoWindowHtmlTest, CaptionsAreHeaderCellsAndStylesBecomeClasses) {
    const std::string html = RenderHtml(PeopleListing(), "Listing");
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // page begins with the doctype.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\" />"), std::string::npos);
    EXPECT_NE(html.find("<title>Listing</title>"), std::string::npos);
    EXPECT_NE(html.find("<h2>People</h2>"), std::string::npos);
    // The numbered column lines up on the right, its caption too.
    EXPECT_NE(html.find("<thead><tr><th class=\"number\">No.</th><th>Name</th><th>City</th></tr>"
                        "</thead>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td class=\"integer non_bold\">1</td><td>Zo\xC3\xAB</td>"
                        "<td>Brno</td></tr>"),
              std::string::npos);
    // The empty city keeps its cell here, where the text rendering ends the line early.
    EXPECT_NE(html.find("<tr><td class=\"integer non_bold\">10</td><td>Alexander</td>"
                        "<td></td></tr>"),
              std::string::npos);
    // Data cells are in normal weight whatever their style; only captions are bold.
    EXPECT_NE(html.find("table.listing td { font-weight: normal;"), std::string::npos);
    EXPECT_NE(html.find("table.listing th { font-weight: bold;"), std::string::npos);
    EXPECT_NE(html.find("@media print"), std::string::npos);
    // Self-contained: nothing is fetched from elsewhere.
    EXPECT_EQ(html.find("<link"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // "</html>" and the line feed are 8 characters: nothing follows the end of the page.
    EXPECT_EQ(html.substr(html.size() - 8), "</html>\n");
}

// A column is right-aligned when every cell it shows is a number or empty.
TEST(InfoWindowHtmlTest, ColumnsOfNumbersAreRightAligned) {
    struct Case {
        std::vector<const char*> cells;
        bool right_aligned;
    };
    // A number may have a sign, a point at either end of its digits and an exponent with digits.
    // At least one cell must hold a number: a column of empty cells stays on the left, and a
    // single text cell such as "n/a" keeps the whole column there.
    const Case cases[] = {
        {{"12.50", "", "-3", "+.5", "1e6", "2.5E-3", "7."}, true},
        {{"12", "n/a"}, false},
        {{"", ""}, false},
        {{"1e"}, false},
        {{"."}, false},
        {{"-"}, false},
        {{" 12"}, false},  // a blank makes it a text
        {{"1,5"}, false},
        {{"0x1F"}, false},
    };
    for (const Case& c : cases) {
        // Quoted for the trace, so that an empty cell or a leading blank can be seen in a failure
        // message.
        std::string cells;
        for (const char* cell : c.cells) cells += std::string("'") + cell + "' ";
        SCOPED_TRACE(cells);
        Document document;
        auto grid = document.AddSection("k", "Prices")->GetGrid();
        grid->AddGridColumn("Price");
        for (const char* cell : c.cells) grid->AddTextCell(cell);
        std::string html;
        AppendHtmlSections(document, 3, html);
        // The sections come without a page around them; the div puts them under one element for
        // the query.
        const auto aligned = PlovdexTest::PageTexts(
            "<div>" + html + "</div>", "//th[@class='number'] | //td[@class='number']");
        ASSERT_TRUE(aligned.has_value()) << html;
        // The caption takes the class too, and so does an empty cell: the first case expects 7
        // cells + 1 caption = 8 matches. The others expect none, so a column is aligned as a whole
        // or not at all.
        EXPECT_EQ(aligned->size(), c.right_aligned ? c.cells.size() + 1 : 0u) << html;
    }
}

TEST(InfoWindowHtmlTest, SectionsAloneCarryTheirLabelUnderTheHeadingLevelAsked) {
    Document document;
    auto section = document.AddSection("Table 7", "Table: ");
    section->SetLabel("group 'Brankov'");
    document.AddSection("Empty 8", "Nothing");
    std::string html;
    // The 4 becomes the h4 of the expected text. Sections without cells or captions of columns
    // write no table, and the label follows the caption in a span of its own.
    AppendHtmlSections(document, 4, html);
    EXPECT_EQ(html,
              "<section class=\"listing\" data-key=\"Table 7\">\n"
              "<h4>Table: <span class=\"listing-label\">group &#39;Brankov&#39;</span></h4>\n"
              "</section>\n"
              "<section class=\"listing\" data-key=\"Empty 8\">\n<h4>Nothing</h4>\n</section>\n");
}

// An aside shows quietly beside its cell's text on the page, escaped, and never in the text,
// nor in how a column's numbers are told apart.
TEST(InfoWindowHtmlTest, AnAsideShowsBesideItsCellOnThePageOnly) {
    Document document = PeopleListing();
    const std::string text = RenderText(document);
    const auto& cells = document.GetSections()[0]->Contents().GetCells();
    cells[0]->SetAside("data/<p>.csv:2");
    EXPECT_EQ(RenderText(document), text);
    const std::string html = RenderHtml(document, "Listing");
    EXPECT_NE(html.find("<td class=\"integer non_bold\">1<span class=\"aside\">data/&lt;p&gt;.csv:2"
                        "</span></td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td class=\"integer non_bold\">10</td>"), std::string::npos) << html;
}

TEST(InfoWindowHtmlTest, EveryTextIsEscaped) {
    Document document;
    auto section = document.AddSection("k\"><script>", "<b>caption</b>");
    section->GetGrid()->AddGridColumn("a&b");
    // This text would close the class attribute and open another one if it were copied as it is.
    // The characters that could do so are dropped: the quotes, the blank and the equals sign go,
    // which leaves "xonclicky".
    section->GetGrid()->AddTextCell("<script>alert('x')</script>")->SetStyle("x\" onclick=\"y");
    const std::string html = RenderHtml(document, "T<i>");
    // The texts come back as they were given.
    const auto texts =
        PlovdexTest::PageTexts(html, "//title | //h2 | //th | //td | //section/@data-key");
    ASSERT_TRUE(texts.has_value()) << "the page is not well-formed";
    // The matches come in document order, not in the order of the query: the data-key belongs to
    // the section element, which opens before its h2.
    EXPECT_EQ(*texts, (std::vector<std::string>{"T<i>", "k\"><script>", "<b>caption</b>", "a&b",
                                                "<script>alert('x')</script>"}));
    // The parsed texts would not show markup that slipped in as real elements, so the raw page is
    // searched as well.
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

// A grid with a row limit keeps the cells of its first rows and counts the others, and both
// renderings say how many rows are not shown.
TEST(InfoWindowDocumentTest, RowLimitKeepsTheFirstRowsAndCountsTheRest) {
    struct Case {
        const char* name;
        std::size_t limit;
        int columns;  // 0: a grid of one cell per row
        int rows;
        std::size_t kept_rows;
    };
    // A limit of 0 means no limit. Without columns each cell is a row, so a limit of 3 keeps 3
    // cells of 7. A limit equal to the number of rows drops nothing.
    const Case cases[] = {
        {"no_limit", 0, 2, 5, 5},
        {"limit_above_rows", 9, 2, 5, 5},
        {"limit_equal_to_rows", 5, 2, 5, 5},
        {"limit_below_rows", 2, 2, 5, 2},
        {"cells_without_columns", 3, 0, 7, 3},
        {"no_rows", 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        document.SetRowLimit(c.limit);
        auto section = document.AddSection("k", "Listing");
        // The grid is fetched once and held, so rows are told apart by the column count and not by
        // a new fetch, and the limit has to work on rows found that way.
        auto grid = section->GetGrid();
        for (int column = 0; column < c.columns; ++column) grid->AddGridColumn("c");
        for (int row = 1; row <= c.rows; ++row) {
            // The chained call also runs for rows past the limit, so a cell must come back even
            // when the grid does not keep it.
            grid->AddIntegerCell(row)->SetStyle("non_bold");
            if (c.columns == 2) grid->AddTextCell(UString("r" + std::to_string(row)));
        }
        const std::size_t width = c.columns == 0 ? 1 : c.columns;
        EXPECT_EQ(grid->GetCells().size(), c.kept_rows * width);
        // The row count includes the dropped rows: with a limit of 2 and 5 rows it is 5, with 2 *
        // 2 = 4 cells kept and 3 rows dropped.
        EXPECT_EQ(grid->GetRowCount(), static_cast<std::size_t>(c.rows));
        const std::size_t dropped = c.rows - c.kept_rows;
        EXPECT_EQ(grid->GetDroppedRowCount(), dropped);
        // The last kept cell is the last of the row at the limit.
        if (c.kept_rows > 0) {
            const std::string last =
                c.columns == 2 ? "r" + std::to_string(c.kept_rows) : std::to_string(c.kept_rows);
            EXPECT_EQ(grid->GetCells().back()->GetText().str(), last);
        }
        const std::string note =
            std::to_string(dropped) + " more rows of " + std::to_string(c.rows);
        std::string html;
        AppendHtmlSections(document, 2, html);
        // Both sides are truth values, so this also checks that the note is absent when nothing
        // was dropped. For 2 of 5 rows it reads "3 more rows of 5".
        EXPECT_EQ(html.find("<p class=\"dropped-rows\">" + note + "</p>") != std::string::npos,
                  dropped > 0)
            << html;
        const std::string text = RenderText(document);
        // The line feeds on both sides make sure that the note is a line of its own.
        EXPECT_EQ(text.find("\n" + note + "\n") != std::string::npos, dropped > 0) << text;
    }
}

// Rows counted past the limit are as rows given there: counts, cells and both renderings.
TEST(InfoWindowDocumentTest, RowsCountedPastTheLimitAreAsRowsGiven) {
    // Builds a listing with a limit of 2 from `given` real rows, then adds `counted` rows by
    // number alone. The grid is fetched anew for each row, as a table listing does.
    const auto listing = [](int given, std::size_t counted) {
        auto document = std::make_shared<Document>();
        document->SetRowLimit(2);
        auto section = document->AddSection("k", "Listing");
        section->GetGrid()->AddGridColumn("n");
        section->GetGrid()->AddGridColumn("text");
        for (int row = 1; row <= given; ++row) {
            auto grid = section->GetGrid();
            grid->AddIntegerCell(row);
            grid->AddTextCell(UString("r" + std::to_string(row)));
        }
        // Runs with 0 for the fully given listing too: neither the extra fetch nor a count of 0
        // may add a row.
        section->GetGrid()->CountDroppedRows(counted);
        return document;
    };
    for (const int rows : {2, 3, 7}) {
        SCOPED_TRACE(rows);
        const auto given = listing(rows, 0);
        // Two real rows fill the limit and the rest are counted: for 7 rows, 2 given and 5 counted
        // must equal 7 given. For 2 rows nothing is dropped on either side.
        const auto counted = listing(2, rows - 2);
        // The references point into the two documents, which `given` and `counted` keep alive to
        // the end of the loop body.
        const Grid& a = given->GetSections()[0]->Contents();
        const Grid& b = counted->GetSections()[0]->Contents();
        EXPECT_EQ(b.GetRowCount(), a.GetRowCount());
        EXPECT_EQ(b.GetDroppedRowCount(), a.GetDroppedRowCount());
        EXPECT_EQ(b.GetCells().size(), a.GetCells().size());
        EXPECT_EQ(b.GetRowStarts(), a.GetRowStarts());
        EXPECT_EQ(RenderText(*counted), RenderText(*given));
        EXPECT_EQ(RenderHtml(*counted, "t"), RenderHtml(*given, "t"));
    }
}

TEST(InfoWindowDocumentTest, OneSharedDocumentKeepsSectionsInOrder) {
    auto document = GetDocument();
    // The document is shared by the whole process, so sections left by earlier code are removed
    // before the sections are counted.
    document->Clear();
    EXPECT_EQ(GetDocument(), document);
    GetDocument()->AddSection("a", "First");
    GetDocument()->AddSection("b", "Second");
    ASSERT_EQ(document->GetSections().size(), 2u);
    EXPECT_EQ(document->GetSections()[0]->GetCaption(), "First");
    EXPECT_EQ(document->GetSections()[1]->GetKey(), "b");
    // A grid fetched again is the same grid.
    auto section = document->GetSections()[0];
    // The cell goes in through one fetch and is read through later ones. A fetch starts a new row
    // but never a new grid.
    section->GetGrid()->AddTextCell("x");
    EXPECT_EQ(section->GetGrid()->GetCells().size(), 1u);
    EXPECT_EQ(section->GetGrid()->GetCells()[0]->GetKind(), Cell::Kind::Text);
    // Clearing through the held pointer empties what GetDocument returns, and leaves nothing
    // behind for later users of the shared document.
    document->Clear();
    EXPECT_TRUE(GetDocument()->GetSections().empty());
}

}  // namespace
