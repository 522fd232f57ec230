// Node selection: XPath 1.0 relative to a node, and when the facility yields no set at all.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "XmlFacilityTestSupport.hpp"

namespace {

using namespace xml_test;
using Names = std::vector<std::string>;

constexpr const char* kCatalogue =
    "<catalogue xmlns:p='urn:parts'>"
    "<item id='1'>one</item>"
    "<item id='2'>two<item id='3'>three</item></item>"
    "<p:item id='4'>four</p:item>"
    "<note>n</note>"
    "</catalogue>";

struct SelectionCase {
    const char* expression;
    std::optional<Names> selected;  // nullopt: no set
};

class Selection : public testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, FromTheRootElement) {
    Parsed parsed = ParseText(kCatalogue);
    ASSERT_EQ(parsed.result, 0);
    EXPECT_EQ(SelectedNames(parsed.Root(), GetParam().expression), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, Selection,
    testing::Values(
        SelectionCase{"//item", Names{"item", "item", "item"}},
        SelectionCase{"item", Names{"item", "item"}}, SelectionCase{"item[@id='2']", Names{"item"}},
        SelectionCase{"p:item", Names{"p:item"}},
        SelectionCase{"//p:item[@id='4'] | note", Names{"p:item", "note"}},
        SelectionCase{"item/@id", Names{"id", "id"}}, SelectionCase{".", Names{"catalogue"}},
        // Nothing selected, a value that is not a node set, an invalid expression.
        SelectionCase{"catalogue", std::nullopt}, SelectionCase{"//missing", std::nullopt},
        SelectionCase{"count(//item)", std::nullopt}, SelectionCase{"'item'", std::nullopt},
        SelectionCase{"item[", std::nullopt}, SelectionCase{"q:item", std::nullopt},
        SelectionCase{"", std::nullopt}));

// The catalogue parsed once per test, and sets selected from its root.
class CatalogueSelection : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_parsed.result, 0); }

    /// The set `expression` selects from `from` (the root by default); it must not be null.
    QELXML_node_set_t Select(const char* expression, QELXML_node_t from = nullptr) {
        m_sets.emplace_back(Xml().select_nodes(from ? from : m_parsed.Root(), expression));
        EXPECT_NE(m_sets.back(), nullptr) << expression;
        return m_sets.back().get();
    }
    /// The first node of that set.
    QELXML_node_t First(const char* expression, QELXML_node_t from = nullptr) {
        return Xml().node_set_item(Select(expression, from), 0);
    }

    Parsed m_parsed = ParseText(kCatalogue);
    std::vector<NodeSet> m_sets;
};

TEST_F(CatalogueSelection, IsRelativeToTheGivenNode) {
    QELXML_node_set_t inner = Select("item", First("item[@id='2']"));
    ASSERT_EQ(Xml().node_set_size(inner), 1);
    EXPECT_EQ(ChildTexts(Xml().node_set_item(inner, 0)), Names{"three"});
}

TEST_F(CatalogueSelection, NodeSetItemsOutsideTheSetAreNull) {
    QELXML_node_set_t items = Select("item");
    EXPECT_EQ(Xml().node_set_item(items, -1), nullptr);
    EXPECT_EQ(Xml().node_set_item(items, 2), nullptr);
    EXPECT_EQ(Xml().node_set_size(nullptr), 0);
}

TEST_F(CatalogueSelection, SelectedAttributeGivesItsTextAndXml) {
    QELXML_node_t id = First("item[@id='2']/@id");
    EXPECT_EQ(ChildTexts(id), Names{"2"});
    EXPECT_EQ(Serialised(id), " id=\"2\"");
}

// Namespace nodes are not tree nodes; every operation must still treat them safely.
TEST_F(CatalogueSelection, SelectedNamespaceNodesAreSafeToUse) {
    QELXML_node_t p = First("namespace::p");
    EXPECT_STREQ(Xml().node_name(p), "p");
    EXPECT_EQ(Xml().first_child(p), nullptr);
    EXPECT_EQ(Xml().next_sibling(p), nullptr);
    EXPECT_EQ(Xml().node_content(p), nullptr);
    EXPECT_EQ(Xml().select_nodes(p, "."), nullptr);
    EXPECT_EQ(Serialised(p), "xmlns:p=\"urn:parts\"");
}

TEST_F(CatalogueSelection, FromTheDocumentNode) {
    const auto document = reinterpret_cast<QELXML_node_t>(m_parsed.Document());
    EXPECT_EQ(SelectedNames(document, "catalogue/p:item"), Names{"p:item"});
}

// Why an expression selects nothing when it does not parse: the parser's reason and the byte
// where it stopped, for a caller to point at.
struct CheckCase {
    const char* expression;
    std::optional<std::size_t> stop;  // nullopt: well-formed
    const char* reason;
};

class XPathCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(XPathCheck, SaysWhereAndWhyAnExpressionDoesNotParse) {
    const CheckCase& c = GetParam();
    std::size_t offset = 99;
    char reason[64] = "untouched";
    const int fault = Xml().check_xpath(c.expression, &offset, reason, sizeof reason);
    if (!c.stop) {
        EXPECT_EQ(fault, 0) << reason;
        EXPECT_STREQ(reason, "untouched");
        return;
    }
    EXPECT_NE(fault, 0);
    EXPECT_EQ(offset, *c.stop);
    EXPECT_STREQ(reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, XPathCheck,
    testing::Values(
        // Well-formed, though a prefix, a function or a variable of them is unknown.
        CheckCase{"//item[@id='2']/name", std::nullopt, ""}, CheckCase{"q:item", std::nullopt, ""},
        CheckCase{"nofunction(1)", std::nullopt, ""}, CheckCase{"$v", std::nullopt, ""},
        CheckCase{"part[@id=", 9, "Invalid expression"}, CheckCase{"///", 3, "Invalid expression"},
        CheckCase{"a[1]]", 4, "Invalid expression"},
        CheckCase{"//a[@n='x]", 10, "Unfinished literal"}, CheckCase{"", 0, "Invalid expression"},
        CheckCase{nullptr, 0, "no expression"}));

TEST(XPathCheck, AReasonLongerThanTheRoomGivenIsCut) {
    std::size_t offset = 0;
    char reason[8];
    EXPECT_NE(Xml().check_xpath("///", &offset, reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "Invalid");
    // No room and no offset asked for: the answer alone.
    EXPECT_NE(Xml().check_xpath("///", nullptr, reason, 0), 0);
    EXPECT_STREQ(reason, "Invalid");
}

}  // namespace
