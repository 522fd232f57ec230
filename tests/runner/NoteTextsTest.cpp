// The small readings of texts that notes rest on: which cells the row selection takes for
// numbers, and what an XML document or an XPath expression says about namespaces and entities.
#include <gtest/gtest.h>

#include <string>

#include "notes/NumberText.hpp"
#include "notes/XmlText.hpp"

namespace Zavrel::Runner {
namespace {

// Both readers see each text, so a row also records where they part. A number at the start is
// enough: "12 kg" and "1,50" count. A sign must be followed directly by the number, so "- 5"
// fails, and "inf" counts where "nan" does not.
TEST(NumberText, ReadsNumbersAsTheRowSelectionDoes) {
    struct Case {
        const char* text;
        bool value;  // read as a filter's value
        bool cell;   // read as a cell, trimmed first
    };
    // The last text is written as two literals because a hex escape takes every hex digit after
    // it: "\xA05" would be read as one oversized escape, not as a byte and the digit 5.
    const Case cases[] = {
        {"12", true, true},
        {" -0.5", true, true},
        {"+.5", true, true},
        {"12 kg", true, true},
        {"1e3", true, true},
        {"inf", true, true},
        {"0x1p3", true, true},
        {"1,50", true, true},
        {"n/a", false, false},
        {"", false, false},
        {"-", false, false},
        {".", false, false},
        {"nan", false, false},
        {"\"5\"", false, false},
        {"- 5", false, false},
        {"\xC2\xA0"
         "5",
         false, true},  // a no-break space is trimmed from cells only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueReadsAsNumber(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(CellReadsAsNumber(c.text), c.cell) << '"' << c.text << '"';
    }
}

// A step without a prefix must match in whatever namespace the element lives, hence the test on
// local-name(). Prefixed names, attributes, functions, axes, operators and quoted texts must pass
// unchanged: in "//item[name='and']" both element names are rewritten, but the quoted 'and' stays.
TEST(XmlText, ElementNamesWithoutPrefixBecomeLocalNames) {
    struct Case {
        const char* xpath;
        const char* local;
    };
    const Case cases[] = {
        {"//item", "//*[local-name()='item']"},
        {"/catalogue/item/name",
         "/*[local-name()='catalogue']/*[local-name()='item']/*[local-name()='name']"},
        {"//item[@id='B-1']", "//*[local-name()='item'][@id='B-1']"},
        {"//item[price > 5 and qty]/name/text()",
         "//*[local-name()='item'][*[local-name()='price'] > 5 and *[local-name()='qty']]/"
         "*[local-name()='name']/text()"},
        {"//p:item/child::name", "//p:item/child::*[local-name()='name']"},
        {"count(//item)", "count(//*[local-name()='item'])"},
        {"//item[2]", "//*[local-name()='item'][2]"},
        {"//*", "//*"},
        {"//item[name='and']", "//*[local-name()='item'][*[local-name()='name']='and']"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithLocalNames(c.xpath), c.local) << c.xpath;
}

TEST(XmlText, FindsTheDefaultNamespaceAndOutsideEntities) {
    EXPECT_EQ(DefaultNamespace("<c xmlns=\"urn:parts\"><i/></c>"), "urn:parts");
    EXPECT_EQ(DefaultNamespace("<c><items xmlns='urn:x'/></c>"), "urn:x");
    // A declaration with a prefix sets no default, and xmlns="" takes the default away, so neither
    // counts as a find.
    EXPECT_EQ(DefaultNamespace("<c xmlns:p=\"urn:p\" xmlns=\"\"/>"), std::nullopt);
    EXPECT_EQ(DefaultNamespace("<c>xmlns=\"in a text\"</c>"), std::nullopt);

    const auto entities =
        ExternalEntities(
            "<!DOCTYPE n [<!ENTITY inner \"text\"><!ENTITY secret SYSTEM \"secret.txt\">"
            "<!ENTITY % p PUBLIC \"-//x\" 'dtd.ent'>]><n>&secret;</n>")
            .value();
    // This asserts because the indexing below needs both entries. "inner" carries its text in the
    // document and is left out; for PUBLIC the second literal is the system name, so p gives
    // "dtd.ent".
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0].name, "secret");
    EXPECT_EQ(entities[0].system, "secret.txt");
    EXPECT_EQ(entities[1].name, "p");
    EXPECT_EQ(entities[1].system, "dtd.ent");
}

}  // namespace
}  // namespace Zavrel::Runner
