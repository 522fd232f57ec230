// Get Xml Nodes: the nodes an identifier selects, as XML Node objects, and their text values;
// one warning for every way of selecting nothing.

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "XmlNodesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Testing::PrintTo;
using Texts = std::vector<std::string>;

// Runs the node through GetXmlNodes with an XML object and an identifier, then checks the
// NodeOutcome it returns: selected nodes, text values, warnings, context tags and log lines. Two
// parameterised suites take their cases from tables, Selection rows for identifiers that find
// something and NothingSelected rows for those that must end in a warning. The single tests cover
// what a table row can't express: contexts, chained nodes, languages and thread counts. The class
// adds nothing to XmlNodesTest, so the suites and the single tests share its helpers.
class GetXmlNodesTest : public XmlNodesTest {};

// One successful selection. `nodes` and `values` are separate lists and need not be equally long:
// a node without text adds no value, so an index in one says nothing about the other.
struct Selection {
    const char* name;
    const char* document;
    const char* identifier;
    Texts nodes;
    Texts values;  // "[a|b]" is a string list entry
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class GetXmlNodesSelection : public GetXmlNodesTest,
                             public ::testing::WithParamInterface<Selection> {};

TEST_P(GetXmlNodesSelection, OutputsTheNodesAndTheirTexts) {
    const Selection& c = GetParam();
    const NodeOutcome outcome = GetXmlNodes(Document(c.document), c.identifier);
    // Stops here on failure, so the node's own message is reported instead of a string of list
    // mismatches.
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_EQ(NodesOf(outcome), c.nodes);
    EXPECT_EQ(DataValuesOf(outcome), c.values);
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_TRUE(LogLines().empty());
}

// Shared by both tables and several single tests, so a change to its items alters many
// expectations. The two plain items are in no namespace and the third is in urn:parts, which is
// why `//item` finds two nodes, not three.
constexpr const char* kCatalogue =
    "<?xml version=\"1.0\"?>\n"
    "<catalogue xmlns:p=\"urn:parts\">"
    "<item id=\"1\">bolt</item>"
    "<item id=\"2\">nut</item>"
    "<p:item>washer</p:item>"
    "</catalogue>";

// Values lose their outer blanks while the node's XML keeps them: `<e>  abc\t\n</e>` gives "abc",
// and an element with nothing but blanks gives no value. XML text is escaped and values are not,
// so the CDATA case shows `&lt;a&gt; &amp; b` in the node and `<a> & b` as value. A carriage
// return is written as `&#13;`, since a raw one would be read back as a line feed. The bytes C5 BE
// are one letter, U+017E, which trimming must leave whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetXmlNodesSelection,
    ::testing::Values(
        Selection{"EveryItem",
                  kCatalogue,
                  "//item",
                  {"<item id=\"1\">bolt</item>", "<item id=\"2\">nut</item>"},
                  {"bolt", "nut"}},
        Selection{
            "ByAttribute", kCatalogue, "item[@id='2']", {"<item id=\"2\">nut</item>"}, {"nut"}},
        Selection{"PrefixedName",
                  kCatalogue,
                  "p:item",
                  {"<p:item xmlns:p=\"urn:parts\">washer</p:item>"},
                  {"washer"}},
        Selection{"Attributes", kCatalogue, "item/@id", {" id=\"1\"", " id=\"2\""}, {"1", "2"}},
        // A namespace node is its declaration, and has no text values.
        Selection{"NamespaceNode", kCatalogue, "namespace::p", {"xmlns:p=\"urn:parts\""}, {}},
        // Relative to the root, the root's own name selects nothing: the root itself stands in.
        Selection{"RootByName",
                  "<catalogue><item>a</item>top</catalogue>",
                  "catalogue",
                  {"<catalogue><item>a</item>top</catalogue>"},
                  {"top"}},
        // Direct text children only; the child's own text is not the parent's.
        Selection{
            "TextsAroundAChild", "<r><e>x<c>y</c>z</e></r>", "e", {"<e>x<c>y</c>z</e>"}, {"[x|z]"}},
        Selection{"SingleText", "<r><c>y</c></r>", "c", {"<c>y</c>"}, {"y"}},
        Selection{"ElementWithoutText",
                  "<r><e><c/></e><f>t</f></r>",
                  "e | f",
                  {"<e><c/></e>", "<f>t</f>"},
                  {"t"}},
        Selection{"OnlyBlanks",
                  "<r><e>&#9;&#10;&#13;</e><f>   </f><g>\n  <c/>\n</g></r>",
                  "*",
                  {"<e>\t\n&#13;</e>", "<f>   </f>", "<g>\n  <c/>\n</g>"},
                  {}},
        Selection{
            "EndsInTabAndLineFeed", "<r><e>  abc\t\n</e></r>", "e", {"<e>  abc\t\n</e>"}, {"abc"}},
        Selection{"EndsInALetterAbove255",
                  "<r><e>\tCafe \xc5\xbe</e></r>",
                  "e",
                  {"<e>\tCafe \xc5\xbe</e>"},
                  {"Cafe \xc5\xbe"}},
        // The document's own entities are part of the text, and of the node's XML.
        Selection{"InternalEntity",
                  "<!DOCTYPE r [<!ENTITY who 'world'>]><r><e>hello &who;</e></r>",
                  "e",
                  {"<e>hello world</e>"},
                  {"hello world"}},
        Selection{"CdataIsText",
                  "<r><e><![CDATA[ <a> & b ]]></e></r>",
                  "e",
                  {"<e> &lt;a&gt; &amp; b </e>"},
                  {"<a> & b"}}),
    PlovdexTest::NameByName());

TEST_F(GetXmlNodesTest, ResultsAreCreatedForTheHelpersContext) {
    const NodeOutcome outcome = GetXmlNodes(Document(kCatalogue), "//item");
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    // Without this check, tags left at zero on both sides would satisfy the comparisons below.
    ASSERT_NE(outcome.helper_tag, 0u);
    Rule::CompositeObjectProxy* nodes = outcome.OutputList(GX::GetNodesOutputName());
    Rule::CompositeObjectProxy* values = outcome.OutputList(GX::GetDataValueOutputName());
    ASSERT_NE(nodes, nullptr);
    ASSERT_NE(values, nullptr);
    // Lists and elements carry their own tags, so both levels are compared.
    for (Rule::CompositeObjectProxy* list : {nodes, values}) {
        EXPECT_EQ(list->GetContextTag(), outcome.helper_tag);
        std::vector<Rule::ObjectProxy*> elements;
        list->Get(elements);
        for (Rule::ObjectProxy* element : elements) {
            EXPECT_EQ(element->GetContextTag(), outcome.helper_tag);
        }
    }
}

// An XML Node object's text is a document of its own, whose root is that node.
TEST_F(GetXmlNodesTest, SelectsWithinAnXmlNodeObject) {
    const NodeOutcome first = GetXmlNodes(Document(kCatalogue), "p:item");
    ASSERT_TRUE(first.succeeded) << first.failure;
    std::vector<Rule::ObjectProxy*> selected;
    first.OutputList(GX::GetNodesOutputName())->Get(selected);
    // Guards the front() call below.
    ASSERT_EQ(selected.size(), 1u);
    // The selected node's XML repeats the xmlns:p declaration, so the prefix still resolves in the
    // new document. There p:item is the root itself, and the identifier matches it by the root's
    // name.
    const NodeOutcome again = GetXmlNodes(selected.front(), "p:item");
    ASSERT_TRUE(again.succeeded) << again.failure;
    EXPECT_EQ(DataValuesOf(again), Texts{"washer"});

    const NodeOutcome part = GetXmlNodes(XmlNode("<item id=\"2\"><name>nut</name></item>"), "name");
    ASSERT_TRUE(part.succeeded) << part.failure;
    EXPECT_EQ(NodesOf(part), Texts{"<name>nut</name>"});
}

enum class XmlInput { None, String, Document, Node };

// One case that must end in the warning. For XmlInput::None the text goes unused.
struct NothingSelected {
    const char* name;
    XmlInput input;
    const char* text;        // of the Xml input
    const char* identifier;  // null: no Identifier input
};

class GetXmlNodesNothing : public GetXmlNodesTest,
                           public ::testing::WithParamInterface<NothingSelected> {
protected:
    // Makes the input object for a row. None leaves the switch and yields null, which stands for
    // an input that isn't connected.
    static Rule::ObjectProxy* Input(XmlInput input, const char* text) {
        switch (input) {
            case XmlInput::String:
                return String(text);
            case XmlInput::Document:
                return Document(text);
            case XmlInput::Node:
                return XmlNode(text);
            case XmlInput::None:
                break;
        }
        return nullptr;
    }
};

TEST_P(GetXmlNodesNothing, WarnsOnceAndOutputsNothing) {
    const NothingSelected& c = GetParam();
    const NodeOutcome outcome = GetXmlNodes(Input(c.input, c.text), c.identifier);
    // The run does not succeed, yet it carries no failure message: the warning is the one report
    // the user gets, and no output is added.
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_FALSE(outcome.output_added);
    EXPECT_THAT(outcome.warnings, ElementsAre(kNotFoundWarning));
    // The node writes no log line; a text the facility refused has the host's line with the
    // parser's reason.
    if (std::string(c.name) == "Unparsable") {
        EXPECT_THAT(LogLines(), ElementsAre(HasSubstr("'the XML text' was refused as XML")));
    } else {
        EXPECT_TRUE(LogLines().empty());
    }
}

// The rows fail at successive stages: no usable XML object, text that is empty or doesn't parse,
// no identifier, then an expression that yields no nodes. AnotherType holds well-formed XML, so
// its object type alone rules it out. `count(//item)` is valid but evaluates to the number 2, not
// to nodes. Names are case-sensitive, so `Catalogue` doesn't match the root.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetXmlNodesNothing,
    ::testing::Values(
        NothingSelected{"NoXmlInput", XmlInput::None, "", "item"},
        NothingSelected{"AnotherType", XmlInput::String, "<catalogue><item/></catalogue>", "item"},
        NothingSelected{"EmptyDocument", XmlInput::Document, "", "item"},
        NothingSelected{"EmptyNode", XmlInput::Node, "", "item"},
        NothingSelected{"Unparsable", XmlInput::Document, "<catalogue><item>", "item"},
        NothingSelected{"NoIdentifier", XmlInput::Document, kCatalogue, nullptr},
        NothingSelected{"NoMatch", XmlInput::Document, kCatalogue, "//missing"},
        NothingSelected{"InvalidExpression", XmlInput::Document, kCatalogue, "item[@id="},
        NothingSelected{"NotANodeSet", XmlInput::Document, kCatalogue, "count(//item)"},
        NothingSelected{"UndeclaredPrefix", XmlInput::Document, kCatalogue, "q:item"},
        NothingSelected{"OtherCaseOfTheRoot", XmlInput::Document, kCatalogue, "Catalogue"}),
    PlovdexTest::NameByName());

TEST_F(GetXmlNodesTest, WarningIsLocalised) {
    System::L10N::SetLanguage("de");
    // A null Xml input is the shortest way to the warning.
    EXPECT_THAT(GetXmlNodes(nullptr, "item").warnings,
                ElementsAre("Der angegebene Bezeichner existiert nicht."));
}

// A document read by Read XML feeds Get Xml Nodes directly.
TEST_F(GetXmlNodesTest, SelectsFromAReadDocument) {
    WriteFile("catalogue.xml", kCatalogue);
    const NodeOutcome read = ReadXml(String(PathOf("catalogue.xml")));
    ASSERT_TRUE(read.succeeded) << read.failure;
    const NodeOutcome outcome = GetXmlNodes(read.Output(RX::GetXmlOutputName()), "item");
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_EQ(DataValuesOf(outcome), (Texts{"bolt", "nut"}));
}

// The values of many nodes are made in runs on the host's threads: in order, each with its own
// node, whichever run a node falls in and however many threads there are.
TEST_F(GetXmlNodesTest, ValuesOfManyNodesAreTheSameOnAnyNumberOfThreads) {
    // Nodes without values, with one, and with two (around a child), across the runs' edges.
    std::string document = "<r>";
    // Every fifth node is empty, so 8 of the 40 give no value and 32 remain. Those gaps shift the
    // values against the nodes, which would expose runs joined by node index.
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        // The starts vary the leading blanks: i = 4 makes `<e> v4</e>`, whose value is "v4".
        // Multiples of 3 also get a child and a second text, so i = 3 gives "[3|b3]".
        const char* starts[] = {"<e> v", "<e>a", "<e>\t\n", "<e>"};
        document += i % 5 == 0 ? std::string("<e><c/></e>")
                               : starts[i % 4] + n + (i % 3 == 0 ? "<c>in</c>b" + n : "") + "</e>";
    }
    document += "</r>";
    // Parses and selects afresh on each call and returns plain strings, so results of different
    // runs can be compared by value.
    const auto selected = [&] {
        const NodeOutcome outcome = GetXmlNodes(Document(document), "e");
        EXPECT_TRUE(outcome.succeeded) << outcome.failure;
        return std::pair(NodesOf(outcome), DataValuesOf(outcome));
    };
    // One thread gives the reference result; the previous count is kept for the end of the test.
    const std::size_t threads = System::Parallel::SetThreads(1);
    const auto alone = selected();
    EXPECT_EQ(alone.first.size(), 40u);
    // The lines below take the first six values and the last one, so the size must hold first.
    ASSERT_EQ(alone.second.size(), 32u);
    // Nodes 0 and 5 are empty, so the six values come from nodes 1, 2, 3, 4, 6 and 7.
    EXPECT_THAT(std::vector(alone.second.begin(), alone.second.begin() + 6),
                ElementsAre("a1", "2", "[3|b3]", "v4", "[6|b6]", "7"));
    EXPECT_EQ(alone.second.back(), "[39|b39]");
    // Different smallest ranges move the edges between runs; 40 is no multiple of 3 or 7, so even
    // division can't hide a mistake at the tail.
    for (const std::size_t smallest : {1u, 3u, 7u}) {
        const std::size_t before = Zavrel::Testing::SetSmallestRange(smallest);
        System::Parallel::SetThreads(4);
        EXPECT_EQ(selected(), alone) << "runs of " << smallest;
        // Put back within the loop, so each pass starts from the same setting.
        Zavrel::Testing::SetSmallestRange(before);
    }
    // The thread count is process-wide state that later tests would otherwise inherit.
    System::Parallel::SetThreads(threads);
}

}  // namespace
}  // namespace Zavrel::Table::Testing
