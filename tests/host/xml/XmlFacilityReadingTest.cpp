// Reading documents and walking them: results of the reads, texts, names, CDATA, encodings and
// the serialised form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/LogCapture.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <string>

#include "XmlFacilityTestSupport.hpp"

namespace {

using namespace xml_test;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// The baseline for the tests below: result 0 comes with a document, and the handle of its root
// gives the element's name.
TEST(XmlFacilityReading, WellFormedTextGivesItsDocument) {
    Parsed parsed = ParseText("<catalogue><item/></catalogue>");
    ASSERT_EQ(parsed.result, 0);
    ASSERT_NE(parsed.Document(), nullptr);
    EXPECT_STREQ(Xml().node_name(parsed.Root()), "catalogue");
}

TEST(XmlFacilityReading, FaultyInputGivesNoDocument) {
    // In order: no input, an element left open, a wrong end tag, no root element, an attribute
    // given twice, and two roots.
    const char* faulty[] = {"", "<a>", "<a></b>", "text only", "<a x='1' x='2'/>", "<a/><b/>"};
    for (const char* text : faulty) {
        SCOPED_TRACE(text);
        Parsed parsed = ParseText(text);
        EXPECT_NE(parsed.result, 0);
        // libxml2 can leave a partial tree behind after an error, so the missing document is
        // checked as well as the result.
        EXPECT_EQ(parsed.Document(), nullptr);
    }
}

// What the facility does not read, the log says why: the parser's first complaint, where.
TEST(XmlFacilityReading, ARefusedDocumentLogsTheParsersReason) {
    struct Case {
        std::string text;
        const char* reason;
    };
    // The first two cases share one document, to check the position and the parser's own words
    // separately. The third is only about 110 KB long, but its 2000 references to 100,000 bytes
    // would expand to 200 million.
    const Case cases[] = {
        {"<parts>\n  <part></parts>", "'the XML text' was refused as XML at line 2, column"},
        {"<parts>\n  <part></parts>", "Opening and ending tag mismatch: part"},
        {"<!DOCTYPE r [<!ENTITY big '" + std::string(100000, 'x') + "'>]><r>" +
             PlovdexTest::Repeated("&big;", 2000) + "</r>",
         "its references to its own entities expand to more than"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the lines counted belong to this read alone.
        PlovdexTest::LogCapture log;
        EXPECT_NE(ParseText(c.text).result, 0);
        // One refusal gives exactly one line, however many complaints follow the first. The check
        // is fatal because the next line reads Lines()[0].
        ASSERT_EQ(log.Lines().size(), 1u) << c.reason;
        EXPECT_THAT(log.Lines()[0], HasSubstr(c.reason));
    }
    // A successful read must leave the log empty.
    PlovdexTest::LogCapture log;
    EXPECT_EQ(ParseText("<fine/>").result, 0);
    EXPECT_TRUE(log.Lines().empty());
}

// Well-formed, but with a text longer than the parser takes: the log says that, not "malformed".
TEST(XmlFacilityReading, AHugeTextNodeIsNamedAsTheReason) {
    PlovdexTest::TempDirectory dir;
    const std::string path = dir.Path("huge.xml");
    PlovdexTest::WriteBytes(path, "<t>" + std::string(11 << 20, 'x') + "</t>");
    PlovdexTest::LogCapture log;
    EXPECT_NE(ParseFile(path).result, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0], HasSubstr("huge.xml' was refused as XML at line 1, column"));
    EXPECT_THAT(log.Lines()[0], HasSubstr("huge text node"));
}

TEST(XmlFacilityReading, MissingFileAndDirectoryAreNotRead) {
    EXPECT_NE(ParseFile(DataPath("no-such-file.xml")).result, 0);
    // An empty name leaves the path of the data directory itself, which exists but cannot be read
    // as a document.
    EXPECT_NE(ParseFile(DataPath("")).result, 0);
}

// As in every file function of the host, a backslash separates directories too.
TEST(XmlFacilityReading, FileNamesMayUseBackslashes) {
    std::string path = DataPath("latin1.xml");
    // Every separator is replaced, not just the last, so the whole path has to be converted before
    // the file can be opened.
    std::replace(path.begin(), path.end(), '/', '\\');
    EXPECT_EQ(ParseFile(path).result, 0);
}

// libxml2 prints nothing itself: what the host has to say goes to its log.
TEST(XmlFacilityReading, ProblemsPrintNothing) {
    PlovdexTest::LogCapture log;
    // libxml2's default handler writes to stderr, so the capture spans one problem of each kind:
    // malformed text, a missing file, an expression with broken syntax, and one with a prefix
    // nobody declared.
    testing::internal::CaptureStderr();
    ParseText("<a><b></a>");
    ParseFile(DataPath("no-such-file.xml"));
    Parsed parsed = ParseText("<a/>");
    // The result goes straight to free_node_set, which also takes null, so nothing leaks whatever
    // the selection returns.
    Xml().free_node_set(Xml().select_nodes(parsed.Root(), "a[["));
    Xml().free_node_set(Xml().select_nodes(parsed.Root(), "undeclared:x"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(XmlFacilityReading, ASecondReadReplacesTheFirstDocument) {
    Context context = NewContext();
    const std::string first = "<first/>", second = "<second/>";
    // The lengths are written out: "<first/>" has 8 bytes and "<second/>" has 9.
    ASSERT_EQ(Xml().read_memory(context.get(), first.data(), 8, "utf-8", 2), 0);
    ASSERT_EQ(Xml().read_memory(context.get(), second.data(), 9, "utf-8", 2), 0);
    EXPECT_STREQ(Xml().node_name(Xml().root_element(Xml().context_document(context.get()))),
                 "second");
    // A failed read also drops the document read before it, so the context never offers an old
    // document as the result of the latest read.
    EXPECT_NE(Xml().read_memory(context.get(), "<", 1, "utf-8", 2), 0);
    EXPECT_EQ(Xml().context_document(context.get()), nullptr);
}

// A document taken from its context is the caller's: the context forgets it, and it stays whole
// (selectable, walkable, serialisable) after the context is freed or reused.
TEST(XmlFacilityReading, ATakenDocumentOutlivesItsContext) {
    // The order matters: take the document, read another with the same context, free the context,
    // and only then look at the document taken. libxml2 can keep names in a dictionary shared by
    // parser and document, so a tree that depended on its context would fail in the checks after
    // the reset.
    Context context = NewContext();
    const std::string text = "<catalogue><item id='1'>bolt</item></catalogue>";
    ASSERT_EQ(Xml().read_memory(context.get(), text.data(), static_cast<int>(text.size()), "utf-8",
                                kMemoryOptions),
              0);
    QELXML_document_t taken = Xml().take_document(context.get());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(Xml().context_document(context.get()), nullptr);
    // A second take gives null, so a document never has two owners who would both free it.
    EXPECT_EQ(Xml().take_document(context.get()), nullptr);
    ASSERT_EQ(Xml().read_memory(context.get(), "<other/>", 8, "utf-8", kMemoryOptions), 0);
    context.reset();

    QELXML_node_t root = Xml().root_element(taken);
    EXPECT_EQ(SelectedNames(root, "item[@id='1']"), std::vector<std::string>{"item"});
    EXPECT_EQ(ChildTexts(Xml().first_child(root)), std::vector<std::string>{"bolt"});
    // The document's handle is passed as a node's, which serialises the whole document rather than
    // the root alone.
    EXPECT_THAT(Serialised(reinterpret_cast<QELXML_node_t>(taken)),
                HasSubstr("<catalogue><item id=\"1\">bolt</item></catalogue>"));
    // Freed by hand, because once taken the document no longer goes with its context.
    Xml().free_document(taken);
    Xml().free_document(nullptr);
    EXPECT_EQ(Xml().take_document(nullptr), nullptr);
}

TEST(XmlFacilityReading, CdataSectionsAreText) {
    Parsed parsed = ParseText("<a>x<![CDATA[<y> & z]]></a>");
    ASSERT_EQ(parsed.result, 0);
    // The section joins the text before it: "x" and "<y> & z" arrive as one child text, not two.
    EXPECT_EQ(ChildTexts(parsed.Root()), std::vector<std::string>{"x<y> & z"});
    EXPECT_THAT(Serialised(parsed.Root()), Not(HasSubstr("CDATA")));
}

TEST(XmlFacilityReading, WalksDirectChildrenInOrder) {
    Parsed parsed = ParseText("<a>x<b>y</b>z<!--c--></a>");
    ASSERT_EQ(parsed.result, 0);
    QELXML_node_t x = Xml().first_child(parsed.Root());
    QELXML_node_t b = Xml().next_sibling(x);
    QELXML_node_t z = Xml().next_sibling(b);
    QELXML_node_t comment = Xml().next_sibling(z);
    EXPECT_EQ(Xml().node_type(x), QELXML_TEXT_NODE);
    EXPECT_STREQ(Xml().node_content(x), "x");
    EXPECT_NE(Xml().node_type(b), QELXML_TEXT_NODE);
    EXPECT_STREQ(Xml().node_name(b), "b");
    // An element has no content of its own: the "y" belongs to the text node below it, so null is
    // expected here.
    EXPECT_EQ(Xml().node_content(b), nullptr);
    EXPECT_STREQ(Xml().node_content(z), "z");
    // The comment is a sibling like the others and is met on the walk, but its type keeps it out
    // of the texts collected below.
    EXPECT_NE(Xml().node_type(comment), QELXML_TEXT_NODE);
    EXPECT_EQ(Xml().next_sibling(comment), nullptr);
    EXPECT_EQ(ChildTexts(parsed.Root()), (std::vector<std::string>{"x", "z"}));
}

TEST(XmlFacilityReading, PrefixedNamesAreGivenAsWritten) {
    Parsed parsed = ParseText("<p:catalogue xmlns:p='urn:p'><item/></p:catalogue>");
    ASSERT_EQ(parsed.result, 0);
    // libxml2 stores prefix and local name apart, so the name given here has to be put together
    // again; "item", which has no prefix, gets no colon.
    EXPECT_STREQ(Xml().node_name(parsed.Root()), "p:catalogue");
    EXPECT_STREQ(Xml().node_name(Xml().first_child(parsed.Root())), "item");
}

TEST(XmlFacilityReading, DeclaredEncodingOfAFileIsHonoured) {
    Parsed parsed = ParseFile(DataPath("latin1.xml"));
    ASSERT_EQ(parsed.result, 0);
    // The é is one byte in Latin-1 and two, C3 A9, in UTF-8. The written document declares UTF-8,
    // the encoding of its own bytes and not that of the file.
    EXPECT_EQ(ChildTexts(parsed.Root()), std::vector<std::string>{"Caf\xc3\xa9"});
    const std::string text = DocumentText(parsed);
    EXPECT_THAT(text, HasSubstr("encoding=\"UTF-8\""));
    EXPECT_THAT(text, HasSubstr("Caf\xc3\xa9"));
}

// A file's nodes serialise as they stand in the file's document text, attribute values
// included; a text parsed without a declared encoding writes those beyond ASCII as references.
TEST(XmlFacilityReading, AFilesNodesSerialiseAsTheyStandInItsText) {
    // The same bytes are read by both routes, so the difference comes from the route alone. C5 BE
    // is the code point 5 * 64 + 0x3E = 0x17E, hence the reference &#x17E; in the attribute read
    // from memory.
    const std::string text = "<r><i a='\xc5\xbe'>\xc5\xbe</i></r>";
    const PlovdexTest::TempDirectory directory;
    PlovdexTest::WriteBytes(directory.Path("plain.xml"), text);
    Parsed file = ParseFile(directory.Path("plain.xml"));
    ASSERT_EQ(file.result, 0);
    EXPECT_THAT(DocumentText(file), HasSubstr("<i a=\"\xc5\xbe\">\xc5\xbe</i>"));
    EXPECT_EQ(Serialised(Xml().first_child(file.Root())), "<i a=\"\xc5\xbe\">\xc5\xbe</i>");

    Parsed memory = ParseText(text);
    ASSERT_EQ(memory.result, 0);
    EXPECT_EQ(Serialised(Xml().first_child(memory.Root())), "<i a=\"&#x17E;\">\xc5\xbe</i>");
}

TEST(XmlFacilityReading, DocumentSerialisesAsUtf8WithItsDeclaration) {
    // The input differs from the expected output in form only: two blanks become one, single
    // quotes become double, <c></c> becomes <c/>, and the declaration gains its encoding.
    Parsed parsed = ParseText("<?xml version='1.0'?>\n<a  b='1'><c></c>\xc5\xbe</a>");
    ASSERT_EQ(parsed.result, 0);
    const std::string text = DocumentText(parsed);
    EXPECT_THAT(text, StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_THAT(text, HasSubstr("<a b=\"1\"><c/>\xc5\xbe</a>"));
    EXPECT_EQ(ParseText(text).result, 0);
}

TEST(XmlFacilityReading, NodeSerialisesAsItsOwnXml) {
    Parsed parsed = ParseText("<a><b k='v'>\xc5\xbe &amp; 1 &lt; 2</b><c/></a>");
    ASSERT_EQ(parsed.result, 0);
    // Characters that were escaped in the source are escaped again, while the ž in the text stays
    // as its two bytes.
    EXPECT_EQ(Serialised(Xml().first_child(parsed.Root())),
              "<b k=\"v\">\xc5\xbe &amp; 1 &lt; 2</b>");
    EXPECT_EQ(Xml().serialise(nullptr), nullptr);
}

// One node to cut out of a document, and the exact text expected for it.
struct StandaloneCase {
    const char* name;
    const char* document;
    const char* node;  // selects the one node from the root
    const char* text;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const StandaloneCase& c, std::ostream* os) { *os << c.name; }

class NodeText : public testing::TestWithParam<StandaloneCase> {};

// A node's text declares what its names borrow from its ancestors, and nothing more, and
// parses alone.
TEST_P(NodeText, DeclaresWhatItBorrowsFromAbove) {
    const StandaloneCase& c = GetParam();
    Parsed parsed = ParseText(c.document);
    ASSERT_EQ(parsed.result, 0);
    NodeSet set(Xml().select_nodes(parsed.Root(), c.node));
    // The expression must select exactly one node, or item 0 would not be the node the case
    // describes.
    ASSERT_EQ(Xml().node_set_size(set.get()), 1);
    const std::string text = Serialised(Xml().node_set_item(set.get(), 0));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(ParseText(text).result, 0);
}

// A prefix in scope but unused is not declared, and a nearer declaration (urn:q) wins over the
// ancestor's urn:p. What a descendant borrows is declared on the selected node, not on the
// descendant. The default namespace case selects with "*", because in XPath 1.0 a plain "item"
// matches only names without a namespace. The xml prefix is bound by definition and needs no
// declaration.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeText,
    testing::Values(StandaloneCase{"NothingBorrowed",
                                   "<r xmlns:p='urn:p'><item><x>1</x></item></r>", "item",
                                   "<item><x>1</x></item>"},
                    StandaloneCase{"DeclaredWithin",
                                   "<r xmlns:p='urn:p'><item xmlns:p='urn:q'><p:x/></item></r>",
                                   "item", "<item xmlns:p=\"urn:q\"><p:x/></item>"},
                    StandaloneCase{"DefaultNamespace", "<r xmlns='urn:d'><item/></r>", "*",
                                   "<item xmlns=\"urn:d\"/>"},
                    StandaloneCase{"ADescendantsName", "<r xmlns:p='urn:p'><item><p:x/></item></r>",
                                   "item", "<item xmlns:p=\"urn:p\"><p:x/></item>"},
                    StandaloneCase{"ADescendantsAttribute",
                                   "<r xmlns:p='urn:p'><item><x p:k='1'/></item></r>", "item",
                                   "<item xmlns:p=\"urn:p\"><x p:k=\"1\"/></item>"},
                    StandaloneCase{"XmlPrefix", "<r><item xml:lang='de'>Tag</item></r>", "item",
                                   "<item xml:lang=\"de\">Tag</item>"}),
    [](const testing::TestParamInfo<StandaloneCase>& info) { return info.param.name; });

// A node taken out of its document must still parse alone with the names it had.
TEST(XmlFacilityReading, NodeDeclaresTheNamespacesItUses) {
    // All three declarations stand on the root, and the item needs each of them: p for its own
    // name, q for a child, and the default for <plain/>.
    Parsed parsed = ParseText(
        "<p:root xmlns:p='urn:p' xmlns:q='urn:q' xmlns='urn:d'>"
        "<p:item><q:part>1</q:part><plain/></p:item></p:root>");
    ASSERT_EQ(parsed.result, 0);
    const std::string item = Serialised(Xml().first_child(parsed.Root()));
    EXPECT_THAT(item, HasSubstr("xmlns:p=\"urn:p\""));
    EXPECT_THAT(item, HasSubstr("xmlns:q=\"urn:q\""));
    EXPECT_THAT(item, HasSubstr("xmlns=\"urn:d\""));

    Parsed alone = ParseText(item);
    ASSERT_EQ(alone.result, 0);
    EXPECT_STREQ(Xml().node_name(alone.Root()), "p:item");
    // The prefix in the expression can only be resolved from the item's own text now, since the
    // original root is not part of this document.
    const auto parts = SelectedNames(alone.Root(), "q:part");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(*parts, std::vector<std::string>{"q:part"});
}

// Frees ignore null, queries answer null and reads give a nonzero result, so a caller may hand the
// null from a failed step to the next call and still get a plain failure.
TEST(XmlFacilityReading, NullHandlesAreHarmless) {
    Xml().free_parser_context(nullptr);
    Xml().free_node_set(nullptr);
    EXPECT_EQ(Xml().first_child(nullptr), nullptr);
    EXPECT_EQ(Xml().next_sibling(nullptr), nullptr);
    EXPECT_EQ(Xml().root_element(nullptr), nullptr);
    EXPECT_EQ(Xml().context_document(nullptr), nullptr);
    EXPECT_EQ(Xml().select_nodes(nullptr, "a"), nullptr);
    EXPECT_NE(Xml().read_memory(nullptr, "<a/>", 4, "utf-8", 2), 0);
    EXPECT_NE(Xml().read_file(nullptr, "x.xml", "utf-8", 6), 0);
}

}  // namespace
