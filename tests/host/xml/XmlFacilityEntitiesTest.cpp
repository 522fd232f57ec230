// The document's own entities: references to them read as what they stand for, in texts and
// attribute values, within bounds; external ones are never fetched (see the safety tests).

#include <gtest/gtest.h>

#include <plovdex_test/CaseNames.hpp>
#include <string>
#include <vector>

#include "XmlFacilityTestSupport.hpp"

namespace {

using namespace xml_test;
using Texts = std::vector<std::string>;

struct EntityCase {
    const char* name;
    const char* document;
    const char* expression;  // selects one node; null: the root
    Texts texts;             // its direct text children
};

class InternalEntities : public testing::TestWithParam<EntityCase> {};

TEST_P(InternalEntities, ReadAsTheirContent) {
    const EntityCase& c = GetParam();
    Parsed parsed = ParseText(c.document);
    ASSERT_EQ(parsed.result, 0);
    QELXML_node_t node = parsed.Root();
    NodeSet set;
    if (c.expression != nullptr) {
        set.reset(Xml().select_nodes(node, c.expression));
        ASSERT_NE(set, nullptr);
        node = Xml().node_set_item(set.get(), 0);
    }
    EXPECT_EQ(ChildTexts(node), c.texts);
    // The node's XML no longer leans on the document's declarations.
    if (Xml().node_type(node) == 1) {
        EXPECT_EQ(ParseText(Serialised(node)).result, 0);
    }
}

#define DECLARE(entities) "<!DOCTYPE r [" entities "]>"

INSTANTIATE_TEST_SUITE_P(
    Cases, InternalEntities,
    testing::Values(EntityCase{"WithinAText",
                               DECLARE("<!ENTITY who 'world'>") "<r>hello &who; !</r>",
                               nullptr,
                               {"hello world !"}},
                    EntityCase{"AtTheStart",
                               DECLARE("<!ENTITY who 'world'>") "<r>&who;!</r>",
                               nullptr,
                               {"world!"}},
                    EntityCase{"Nested",
                               DECLARE("<!ENTITY a 'A&b;'><!ENTITY b 'B'>") "<r>&a;&b;</r>",
                               nullptr,
                               {"ABB"}},
                    EntityCase{"Empty", DECLARE("<!ENTITY e ''>") "<r>a&e;b</r>", nullptr, {"ab"}},
                    EntityCase{"WithMarkup",
                               DECLARE("<!ENTITY sig '<b>bold</b> end'>") "<r>x &sig;</r>",
                               nullptr,
                               {"x ", " end"}},
                    EntityCase{"MarkupSelected",
                               DECLARE("<!ENTITY sig '<b>bold &amp; more</b>'>") "<r>&sig;</r>",
                               "b",
                               {"bold & more"}},
                    EntityCase{"InAnAttribute",
                               DECLARE("<!ENTITY who 'world'>") "<r a='hi &who;'/>",
                               "@a",
                               {"hi world"}}),
    PlovdexTest::NameByName());

// Referenced a few thousand times, a large entity would make hundreds of megabytes of copies.
TEST(InternalEntityBounds, CopiesBeyondTheBudgetFailTheRead) {
    std::string document = "<!DOCTYPE r [<!ENTITY big '" + std::string(100000, 'x') + "'>]><r>";
    for (int i = 0; i < 2000; ++i) document += "&big;";
    document += "</r>";
    Parsed parsed = ParseText(document);
    EXPECT_NE(parsed.result, 0);
    EXPECT_EQ(parsed.Document(), nullptr);
}

TEST(InternalEntityBounds, OrdinaryUseStaysWithinTheBudget) {
    std::string document = "<!DOCTYPE r [<!ENTITY co 'Brankov Industrial Supplies'>]><r>";
    for (int i = 0; i < 20000; ++i) document += "<p>&co;</p>";
    document += "</r>";
    EXPECT_EQ(ParseText(document).result, 0);
}

// A document whose references were replaced is no longer what its own text says: the text puts
// an entity's content in the namespace around each reference, the copies keep the first one's.
TEST(InternalEntityReplacement, TellsThatTheDocumentIsNotWhatItsTextParsesTo) {
    const Parsed plain = ParseText("<!DOCTYPE r [<!ENTITY e 'x'>]><r xmlns='urn:r'><i/></r>");
    const Parsed replaced = ParseText("<!DOCTYPE r [<!ENTITY e '<b/>'>]><r xmlns='urn:r'>&e;</r>");
    ASSERT_EQ(plain.result, 0);
    ASSERT_EQ(replaced.result, 0);
    EXPECT_EQ(Xml().stands_for_its_text(plain.Document()), 1);
    EXPECT_EQ(Xml().stands_for_its_text(replaced.Document()), 0);
    EXPECT_EQ(Xml().stands_for_its_text(nullptr), 0);
}

}  // namespace
