// Hostile XML met through Read XML and Get Xml Nodes: documents that name files outside
// themselves, expand without bound, nest without end or carry huge values, and identifiers
// built to break the selection. Nothing outside the document is read, nothing grows beyond the
// input, and each refusal is the node's own warning.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <vector>

#include "CaseNames.hpp"
#include "XmlNodesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Feeds hostile XML and hostile selection expressions to Read XML and Get Xml Nodes and checks
// what comes out. This marker is written to files beside the test's input, and documents point at
// those files by URL, so finding it in an output proves that something outside the document was
// read. Content reaches the parser in two ways, as a file through ReadXml or as text inside an
// object given to GetXmlNodes. A refused file must give the format warning and a refused selection
// the not-found warning.
constexpr const char* kSecret = "ROBUST-SECRET-TEXT";

using PlovdexTest::Repeated;

// Wraps `inner` in `depth` elements of one name: Nested("a", 2, "x") gives <a><a>x</a></a>. A
// depth of 0 gives `inner` alone.
std::string Nested(const char* name, std::size_t depth, const std::string& inner) {
    const std::string open = std::string("<") + name + ">";
    const std::string close = std::string("</") + name + ">";
    return Repeated(open, depth) + inner + Repeated(close, depth);
}

// The fixture for all the XML tests here. UrlOf is public because the content builders of
// ContentCase are lambdas outside the class and call it through a reference to the test.
class HostileXmlTest : public XmlNodesTest {
public:
    /// A file URL of a file of the test directory, as a document would name it.
    std::string UrlOf(const std::string& name) const { return "file://" + PathOf(name).str(); }

protected:
    void SetUp() override {
        XmlNodesTest::SetUp();
        WriteFile("secret.txt", kSecret);
        // This file declares the entity `leak` with the marker as its value. A document that loads
        // it as a document type or parameter entity would turn &leak; into the marker, while
        // "secret.txt" serves documents that name the text itself as an entity.
        WriteFile("secret.dtd", std::string("<!ENTITY leak \"") + kSecret + "\">");
    }
    /// Every text the outcome gives: the nodes' serialisations and the text values.
    static std::string AllOutputText(const NodeOutcome& outcome) {
        // Serialisations and text values are joined so that one substring check covers both kinds
        // of output.
        std::string all;
        for (const std::string& text : NodesOf(outcome)) all += text;
        for (const std::string& text : DataValuesOf(outcome)) all += text;
        return all;
    }
};

// Documents given to Get Xml Nodes as content, which it parses from memory with its own option
// values: the place where a caller's options could let an entity in.
struct ContentCase {
    const char* name;
    // The content is built when the test runs, not when the suite is registered, because it can
    // hold the URL of a file in that test's own directory. The lambdas capture nothing, so they
    // convert to a plain function pointer.
    std::string (*content)(const HostileXmlTest& test);
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class HostileXmlContentTest : public HostileXmlTest,
                              public ::testing::WithParamInterface<ContentCase> {};

TEST_P(HostileXmlContentTest, SelectsWithoutReadingAnythingOutsideTheDocument) {
    const std::string content = GetParam().content(*this);
    // The same content is tried both as a document object and as a node object, so neither way
    // into the parser can let an entity through unnoticed.
    for (Rule::ObjectProxy* xml : {Document(content), XmlNode(content)}) {
        const NodeOutcome outcome = GetXmlNodes(xml, "/r");
        // This check stands for both results, since a document may either be selected from without
        // the entity's text or be refused.
        EXPECT_THAT(AllOutputText(outcome), Not(HasSubstr(kSecret)));
        // A refusal must carry exactly one warning, and by the check below it must not count as a
        // failure of the node.
        if (!outcome.succeeded) {
            EXPECT_THAT(outcome.warnings, ElementsAre(kNotFoundWarning));
        }
        EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, HostileXmlContentTest,
    ::testing::Values(ContentCase{"external entity",
                                  [](const HostileXmlTest& t) {
                                      return "<!DOCTYPE r [<!ENTITY leak SYSTEM \"" +
                                             t.UrlOf("secret.txt") + "\">]><r>&leak;</r>";
                                  }},
                      ContentCase{"external entity in an attribute default",
                                  [](const HostileXmlTest& t) {
                                      // The reference stands in a declared default, so it would be
                                      // expanded even though <r> does not write the attribute. XML
                                      // forbids external entities in attribute values.
                                      return "<!DOCTYPE r [<!ENTITY leak SYSTEM \"" +
                                             t.UrlOf("secret.txt") +
                                             "\"><!ATTLIST r v CDATA \"&leak;\">]><r>x</r>";
                                  }},
                      ContentCase{"external document type",
                                  [](const HostileXmlTest& t) {
                                      // The entity is declared only in the external file, so
                                      // &leak; has no value unless that file is loaded.
                                      return "<!DOCTYPE r SYSTEM \"" + t.UrlOf("secret.dtd") +
                                             "\"><r>&leak;</r>";
                                  }},
                      ContentCase{"external parameter entity",
                                  [](const HostileXmlTest& t) {
                                      // Here %p; pulls the external declarations into the internal
                                      // subset, a different route to the same entity file.
                                      return "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" +
                                             t.UrlOf("secret.dtd") + "\"> %p;]><r>&leak;</r>";
                                  }},
                      ContentCase{"expansion bomb",
                                  [](const HostileXmlTest&) {
                                      // Each entity refers ten times to the one before it.
                                      // Starting from the two bytes of e0, e1 is 20 bytes, e2 is
                                      // 200, and e9 would be 2 * 10^9 bytes, from a document of
                                      // under a kilobyte.
                                      std::string doctype = "<!DOCTYPE r [<!ENTITY e0 \"ha\">";
                                      for (int i = 1; i < 10; ++i) {
                                          doctype +=
                                              "<!ENTITY e" + std::to_string(i) + " \"" +
                                              Repeated("&e" + std::to_string(i - 1) + ";", 10) +
                                              "\">";
                                      }
                                      return doctype + "]><r>&e9;</r>";
                                  }},
                      ContentCase{"nesting a hundred thousand deep",
                                  [](const HostileXmlTest&) {
                                      return "<r>" + Nested("a", 100000, "x") + "</r>";
                                  }}),
    Robustness::CaseName());

// One entity of 100 kB referenced 100 000 times would be 10 GB expanded: refused, both as a
// file and as the content of an object.
TEST_F(HostileXmlTest, AnEntityReferencedOverAndOverIsRefusedUnexpanded) {
    // There is only one level of expansion here, so a limit on how deep entities nest would not
    // catch it. The document itself is only about 400 kB: 100 kB for the entity and three bytes
    // for each reference.
    const std::string file = "<!DOCTYPE r [<!ENTITY a \"" + std::string(100000, 'a') + "\">]><r>" +
                             Repeated("&a;", 100000) + "</r>";
    WriteFile("quadratic.xml", file);

    const NodeOutcome read = ReadXml(String(PathOf("quadratic.xml")));
    EXPECT_FALSE(read.succeeded);
    EXPECT_THAT(read.warnings, ElementsAre(kFormatWarning));

    // The same text now goes in as object content. The refusal shows as the selection's not-found
    // warning, not as the format warning of a file.
    const NodeOutcome selected = GetXmlNodes(Document(file), "/r");
    EXPECT_FALSE(selected.succeeded);
    EXPECT_THAT(selected.warnings, ElementsAre(kNotFoundWarning));
}

TEST_F(HostileXmlTest, NestingWithinTheParsersDepthIsSelectedToTheInnermostElement) {
    WriteFile("deep.xml", Nested("a", 200, "inner"));
    const NodeOutcome read = ReadXml(String(PathOf("deep.xml")));
    ASSERT_TRUE(read.succeeded) << ::testing::PrintToString(read.warnings);
    // The predicate keeps only an <a> that has no <a> child. Of the 200 nested elements just the
    // innermost qualifies, which shows that the whole depth was parsed.
    const NodeOutcome selected = GetXmlNodes(read.Output(RX::GetXmlOutputName()), "//a[not(a)]");
    ASSERT_TRUE(selected.succeeded) << ::testing::PrintToString(selected.warnings);
    EXPECT_THAT(DataValuesOf(selected), ElementsAre("inner"));
}

// A value of some megabytes is kept whole; one beyond the parser's limit on a single value
// refuses the file with the format warning, so nothing is cut short unseen.
TEST_F(HostileXmlTest, HugeAttributeValuesAreKeptWholeOrTheFileIsRefused) {
    // The two sizes, 5 MiB here and 50 MiB below, stand on either side of the parser's limit. A
    // change of that limit past either value makes this test fail.
    const std::string value(5 * 1024 * 1024, 'v');
    WriteFile("attribute.xml", "<r><i v=\"" + value + "\">t</i></r>");
    const NodeOutcome read = ReadXml(String(PathOf("attribute.xml")));
    ASSERT_TRUE(read.succeeded) << ::testing::PrintToString(read.warnings);
    const NodeOutcome selected = GetXmlNodes(read.Output(RX::GetXmlOutputName()), "//i");
    ASSERT_TRUE(selected.succeeded) << ::testing::PrintToString(selected.warnings);
    ASSERT_EQ(NodesOf(selected).size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of text. The
    // serialised element must equal the input exactly, its attribute value included.
    EXPECT_TRUE(NodesOf(selected).front() == "<i v=\"" + value + "\">t</i>");

    WriteFile("huge-attribute.xml", "<r><i v=\"" + std::string(50 * 1024 * 1024, 'v') + "\"/></r>");
    const NodeOutcome refused = ReadXml(String(PathOf("huge-attribute.xml")));
    EXPECT_FALSE(refused.succeeded);
    EXPECT_THAT(refused.warnings, ElementsAre(kFormatWarning));
}

struct IdentifierCase {
    const char* name;
    std::string identifier;
};

void PrintTo(const IdentifierCase& c, std::ostream* os) { *os << c.name; }

class HostileIdentifierTest : public HostileXmlTest,
                              public ::testing::WithParamInterface<IdentifierCase> {};

// The document does contain <r> and <i> elements, so an empty selection comes from the identifier
// and not from a lack of nodes. The empty failure text shows that even an expression that cannot
// be parsed ends in the ordinary warning.
TEST_P(HostileIdentifierTest, SelectsNothingAndWarns) {
    const NodeOutcome outcome =
        GetXmlNodes(Document("<r><i>a</i><i>b</i></r>"), GetParam().identifier.c_str());
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_THAT(outcome.warnings, ElementsAre(kNotFoundWarning));
}

// The deep cases are balanced, so their depth is what is tried, not their syntax. The parentheses
// around /r would select the root if they were evaluated, and the expected warning therefore means
// that the nesting was refused. The calls and the minus signs yield a boolean or a number rather
// than nodes, and the long name is a valid step that matches no element. The last two are not
// valid expressions at all.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, HostileIdentifierTest,
    ::testing::Values(IdentifierCase{"parentheses a hundred thousand deep",
                                     Repeated("(", 100000) + "/r" + Repeated(")", 100000)},
                      IdentifierCase{"predicates fifty thousand deep",
                                     "/r" + Repeated("[i", 50000) + Repeated("]", 50000)},
                      IdentifierCase{"calls a hundred thousand deep",
                                     Repeated("not(", 100000) + "1" + Repeated(")", 100000)},
                      IdentifierCase{"unary minus two hundred thousand times",
                                     Repeated("-", 200000) + "1"},
                      IdentifierCase{"name of a megabyte", "/" + std::string(1024 * 1024, 'a')},
                      IdentifierCase{"unbalanced brackets", "[[["},
                      IdentifierCase{"invalid utf-8", "/\xFF\xFE"}),
    Robustness::CaseName());

}  // namespace
}  // namespace Zavrel::Table::Testing
