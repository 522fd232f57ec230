// Reading documents and walking them: results of the reads, texts, names, CDATA, encodings and
// the serialised form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "XmlFacilityTestSupport.hpp"

namespace {

using namespace xml_test;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

TEST(XmlFacilityReading, WellFormedTextGivesItsDocument) {
    Parsed parsed = ParseText("<catalogue><item/></catalogue>");
    ASSERT_EQ(parsed.result, 0);
    ASSERT_NE(parsed.Document(), nullptr);
    EXPECT_STREQ(Xml().node_name(parsed.Root()), "catalogue");
}

TEST(XmlFacilityReading, FaultyInputGivesNoDocument) {
    const char* faulty[] = {"", "<a>", "<a></b>", "text only", "<a x='1' x='2'/>", "<a/><b/>"};
    for (const char* text : faulty) {
        SCOPED_TRACE(text);
        Parsed parsed = ParseText(text);
        EXPECT_NE(parsed.result, 0);
        EXPECT_EQ(parsed.Document(), nullptr);
    }
}

TEST(XmlFacilityReading, MissingFileAndDirectoryAreNotRead) {
    EXPECT_NE(ParseFile(DataPath("no-such-file.xml")).result, 0);
    EXPECT_NE(ParseFile(DataPath("")).result, 0);
}

// As in every file function of the host, a backslash separates directories too.
TEST(XmlFacilityReading, FileNamesMayUseBackslashes) {
    std::string path = DataPath("latin1.xml");
    std::replace(path.begin(), path.end(), '/', '\\');
    EXPECT_EQ(ParseFile(path).result, 0);
}

TEST(XmlFacilityReading, ProblemsPrintNothing) {
    testing::internal::CaptureStderr();
    ParseText("<a><b></a>");
    ParseFile(DataPath("no-such-file.xml"));
    Parsed parsed = ParseText("<a/>");
    Xml().free_node_set(Xml().select_nodes(parsed.Root(), "a[["));
    Xml().free_node_set(Xml().select_nodes(parsed.Root(), "undeclared:x"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(XmlFacilityReading, ASecondReadReplacesTheFirstDocument) {
    Context context = NewContext();
    const std::string first = "<first/>", second = "<second/>";
    ASSERT_EQ(Xml().read_memory(context.get(), first.data(), 8, "utf-8", 2), 0);
    ASSERT_EQ(Xml().read_memory(context.get(), second.data(), 9, "utf-8", 2), 0);
    EXPECT_STREQ(Xml().node_name(Xml().root_element(Xml().context_document(context.get()))),
                 "second");
    EXPECT_NE(Xml().read_memory(context.get(), "<", 1, "utf-8", 2), 0);
    EXPECT_EQ(Xml().context_document(context.get()), nullptr);
}

TEST(XmlFacilityReading, CdataSectionsAreText) {
    Parsed parsed = ParseText("<a>x<![CDATA[<y> & z]]></a>");
    ASSERT_EQ(parsed.result, 0);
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
    EXPECT_EQ(Xml().node_content(b), nullptr);
    EXPECT_STREQ(Xml().node_content(z), "z");
    EXPECT_NE(Xml().node_type(comment), QELXML_TEXT_NODE);
    EXPECT_EQ(Xml().next_sibling(comment), nullptr);
    EXPECT_EQ(ChildTexts(parsed.Root()), (std::vector<std::string>{"x", "z"}));
}

TEST(XmlFacilityReading, PrefixedNamesAreGivenAsWritten) {
    Parsed parsed = ParseText("<p:catalogue xmlns:p='urn:p'><item/></p:catalogue>");
    ASSERT_EQ(parsed.result, 0);
    EXPECT_STREQ(Xml().node_name(parsed.Root()), "p:catalogue");
    EXPECT_STREQ(Xml().node_name(Xml().first_child(parsed.Root())), "item");
}

TEST(XmlFacilityReading, DeclaredEncodingOfAFileIsHonoured) {
    Parsed parsed = ParseFile(DataPath("latin1.xml"));
    ASSERT_EQ(parsed.result, 0);
    EXPECT_EQ(ChildTexts(parsed.Root()), std::vector<std::string>{"Caf\xc3\xa9"});
    const std::string text = DocumentText(parsed);
    EXPECT_THAT(text, HasSubstr("encoding=\"UTF-8\""));
    EXPECT_THAT(text, HasSubstr("Caf\xc3\xa9"));
}

TEST(XmlFacilityReading, DocumentSerialisesAsUtf8WithItsDeclaration) {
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
    EXPECT_EQ(Serialised(Xml().first_child(parsed.Root())),
              "<b k=\"v\">\xc5\xbe &amp; 1 &lt; 2</b>");
    EXPECT_EQ(Xml().serialise(nullptr), nullptr);
}

// A node taken out of its document must still parse alone with the names it had.
TEST(XmlFacilityReading, NodeDeclaresTheNamespacesItUses) {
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
    const auto parts = SelectedNames(alone.Root(), "q:part");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(*parts, std::vector<std::string>{"q:part"});
}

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
