// Large documents, whose nodes the facility keeps together so that the document goes in one
// step: read from memory or from a file, each is what the same document is when small, outlives
// its context when taken, and leaves its context fit for another read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "XmlFacilityTestSupport.hpp"

namespace {

using namespace xml_test;
using testing::HasSubstr;
using Zavrel::System::Parallel;

// Blanks after the root change nothing of a document, and make its input large.
std::string Large(const std::string& document) {
    return document + std::string(std::size_t{128} << 10, '\n');
}

// 20 000 parts of a catalogue: some hundreds of thousands of nodes.
std::string Catalogue() {
    std::string text = "<catalogue xmlns:s='urn:s'>";
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        text += "<part id='" + n + "' xml:lang='de'><name>part " + n + "</name><s:supplier>" + n +
                "</s:supplier></part>";
    }
    return text + "</catalogue>";
}

/// What a document is: its text, and the XML and text children of each node selected.
std::vector<std::string> Shape(const Parsed& parsed, const char* expression) {
    std::vector<std::string> shape{DocumentText(parsed)};
    NodeSet set(Xml().select_nodes(parsed.Root(), expression));
    for (int i = 0; i < Xml().node_set_size(set.get()); ++i) {
        QELXML_node_t node = Xml().node_set_item(set.get(), i);
        shape.push_back(Serialised(node));
        for (const std::string& text : ChildTexts(node)) shape.push_back("text: " + text);
    }
    return shape;
}

struct LargeCase {
    const char* name;
    const char* document;
    const char* expression;
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargeDocument : public testing::TestWithParam<LargeCase> {};

TEST_P(LargeDocument, IsWhatItIsWhenSmall) {
    const LargeCase& c = GetParam();
    const Parsed small = ParseText(c.document);
    ASSERT_EQ(small.result, 0);
    const Parsed large = ParseText(Large(c.document));
    ASSERT_EQ(large.result, 0);
    EXPECT_EQ(Shape(large, c.expression), Shape(small, c.expression));

    const PlovdexTest::TempDirectory directory;
    PlovdexTest::WriteBytes(directory.Path("large.xml"), Large(c.document));
    const Parsed file = ParseFile(directory.Path("large.xml"));
    ASSERT_EQ(file.result, 0);
    EXPECT_EQ(Shape(file, c.expression), Shape(small, c.expression));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargeDocument,
    testing::Values(
        LargeCase{"Namespaces",
                  "<c xmlns:p='urn:p' xmlns='urn:d'><p:i k='1'>a</p:i><w xmlns=''><i>b</i></w></c>",
                  "//*"},
        LargeCase{"Entities",
                  "<!DOCTYPE r [<!ENTITY e 'x<b>y</b>z'><!ENTITY t 'tv'>]>"
                  "<r><i a='&t;'>1 &e; 2</i></r>",
                  "//i | //b"},
        LargeCase{"CdataCommentsInstructions",
                  "<?pi a?><r><!--c--><i>t<![CDATA[ <u> ]]><?p q?>v</i></r><!--after-->", "i"},
        // Declarations and identifiers are kept in tables beside the tree.
        LargeCase{"Declarations",
                  "<!DOCTYPE r SYSTEM 'r.dtd' [<!ATTLIST i id ID #IMPLIED>"
                  "<!ENTITY x SYSTEM 'file:///nowhere'><!NOTATION n SYSTEM 'n'>]>"
                  "<r><i id='a'>1</i><i xml:id='b'>2</i><j>&x;</j></r>",
                  "id('a') | id('b') | j"},
        LargeCase{"XmlPrefix", "<r><i xml:lang='de' xml:space='preserve'> x </i></r>", "i"},
        LargeCase{"ManyNodes", "<r><i>1</i><i>2</i><i>3</i></r>", "i[2]"},
        // The parser hands such texts over in pieces, each appended to the text before it.
        LargeCase{"TextsInPieces",
                  "<r><i a='x&amp;y'>part 1 \xc5\xbei\xc4\x8dka</i><i>a&#xe9;b&lt;c&gt;d"
                  "\xe2\x82\xac</i><i>\xc3\xa9</i><j>&#x10348;&#x10348;&#x10348;</j></r>",
                  "//i | //j"}),
    [](const testing::TestParamInfo<LargeCase>& info) { return info.param.name; });

// A taken document is whole after its context is gone, and the context's tables after its
// document is: each goes when it goes, whichever goes first.
TEST(LargeDocuments, OutliveTheirContextAndLeaveItFitForAnotherRead) {
    const std::string catalogue = Catalogue();
    Context context = NewContext();
    ASSERT_EQ(Xml().read_memory(context.get(), catalogue.data(), static_cast<int>(catalogue.size()),
                                "utf-8", kMemoryOptions),
              0);
    QELXML_document_t first = Xml().take_document(context.get());
    ASSERT_NE(first, nullptr);

    ASSERT_EQ(Xml().read_memory(context.get(), catalogue.data(), static_cast<int>(catalogue.size()),
                                "utf-8", kMemoryOptions),
              0);
    QELXML_document_t second = Xml().take_document(context.get());
    Xml().free_document(first);
    const std::string broken = Large("<catalogue><part>");
    EXPECT_NE(Xml().read_memory(context.get(), broken.data(), static_cast<int>(broken.size()),
                                "utf-8", kMemoryOptions),
              0);
    ASSERT_EQ(Xml().read_memory(context.get(), catalogue.data(), static_cast<int>(catalogue.size()),
                                "utf-8", kMemoryOptions),
              0);
    context.reset();

    NodeSet set(Xml().select_nodes(Xml().root_element(second), "part[@id='19999']"));
    ASSERT_EQ(Xml().node_set_size(set.get()), 1);
    EXPECT_EQ(Serialised(Xml().node_set_item(set.get(), 0)),
              "<part xmlns:s=\"urn:s\" id=\"19999\" xml:lang=\"de\"><name>part 19999</name>"
              "<s:supplier>19999</s:supplier></part>");
    set.reset();
    Xml().free_document(second);
}

// The memory of documents that go is emptied on the host's threads, and documents read after
// them in that memory are whole, however many went at once.
TEST(LargeDocuments, ReadInTheMemoryOfManyThatWentAreWhole) {
    const std::string catalogue = Catalogue();
    const auto read = [&catalogue] {
        Context context = NewContext();
        EXPECT_EQ(Xml().read_memory(context.get(), catalogue.data(),
                                    static_cast<int>(catalogue.size()), "utf-8", kMemoryOptions),
                  0);
        return Xml().take_document(context.get());
    };
    for (int round = 0; round < 2; ++round) {
        std::vector<QELXML_document_t> documents;
        for (int i = 0; i < 6; ++i) documents.push_back(read());
        for (QELXML_document_t document : documents) {
            ASSERT_NE(document, nullptr);
            NodeSet set(Xml().select_nodes(Xml().root_element(document), "part[@id='19999']/name"));
            ASSERT_EQ(Xml().node_set_size(set.get()), 1);
            EXPECT_EQ(Serialised(Xml().node_set_item(set.get(), 0)), "<name>part 19999</name>");
        }
        for (QELXML_document_t document : documents) Xml().free_document(document);
    }
}

// A document of many slabs of memory reads the same whether or not its memory is made ready
// beside the reading thread, and with texts in pieces across the edges of those slabs.
TEST(LargeDocuments, ReadTheSameOnOneThreadAndOnSeveral) {
    std::string texts;
    for (int i = 0; i < 2000; ++i) texts += "<t>a\xc3\xa9&#233;c</t>";
    std::string catalogue = Catalogue();
    catalogue.insert(catalogue.find('>') + 1, texts);
    catalogue.insert(catalogue.rfind('<'), std::string(20000, 'x') + "<t>caf\xc3\xa9 &#233;t</t>");
    Parallel::SetThreads(1);
    const Parsed alone = ParseText(catalogue);
    ASSERT_EQ(alone.result, 0);
    const std::vector<std::string> shape = Shape(alone, "t | part[@id='19999']");
    Parallel::SetThreads(4);
    const Parsed beside = ParseText(catalogue);
    Parallel::SetThreads(0);
    ASSERT_EQ(beside.result, 0);
    EXPECT_EQ(Shape(beside, "t | part[@id='19999']"), shape);
    // The document, each text with its value, and the part.
    EXPECT_EQ(shape.size(), 1 + 2 * 2001 + 1);
}

// A document whose root holds many nodes is written in parts on the host's threads; what it
// says is what the document written as one says. Parts of one node each cross every edge.
class DocumentInParts : public testing::TestWithParam<LargeCase> {
protected:
    void TearDown() override {
        Zavrel::Testing::SetSmallestRange(0);
        Parallel::SetThreads(0);
    }
};

TEST_P(DocumentInParts, IsWrittenAsWhenWrittenAsOne) {
    const std::string document =
        std::string("<?xml version='1.0' encoding='UTF-8' standalone='yes'?>") +
        GetParam().document;
    const Parsed parsed = ParseText(document);
    ASSERT_EQ(parsed.result, 0);
    Parallel::SetThreads(1);
    const std::string whole = DocumentText(parsed);
    Parallel::SetThreads(4);
    Zavrel::Testing::SetSmallestRange(1);
    EXPECT_EQ(DocumentText(parsed), whole);
}

// A start of a document's text is made without the rest of it, and is the start of its text:
// with a declared encoding (written as parts are), without one, for every length asked for.
TEST_P(DocumentInParts, StartsAsItsTextDoes) {
    for (const std::string declaration : {"<?xml version='1.0' encoding='UTF-8'?>", ""}) {
        const Parsed parsed = ParseText(declaration + GetParam().document);
        ASSERT_EQ(parsed.result, 0);
        const auto document = reinterpret_cast<QELXML_node_t>(parsed.Document());
        const std::string whole = DocumentText(parsed);
        for (std::size_t bytes = 0; bytes <= whole.size(); ++bytes) {
            const std::string start = SerialisedStart(document, bytes);
            ASSERT_EQ(whole.substr(0, start.size()), start) << declaration << " " << bytes;
            if (start != whole) {
                ASSERT_GT(start.size(), bytes) << declaration;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentInParts,
    testing::Values(LargeCase{"PrefixedRootWithDeclarations",
                              "<p:c xmlns:p='urn:p' xmlns='urn:d' a='\xc5\xbe' xml:lang='de'>"
                              "<p:i k='1'>a</p:i>t&amp;u<w xmlns=''><i>b</i></w></p:c>",
                              ""},
                    LargeCase{
                        "AroundTheRoot",
                        "<!DOCTYPE r [<!ENTITY e 'x'><!ATTLIST r a CDATA #IMPLIED>]><?pi before?>"
                        "<!--before--><r a='&e;'>1 &e;<![CDATA[ <2> ]]><!--in--><?p in?><i/></r>"
                        "<!--after--><?pi after?>",
                        ""},
                    LargeCase{"OneChild", "<r><i>1</i></r>", ""},
                    LargeCase{"NoChild", "<r a='1'/>", ""},
                    LargeCase{"OnlyText", "<r>text \xc5\xbe &lt;</r>", ""}),
    [](const testing::TestParamInfo<LargeCase>& info) { return info.param.name; });

// The start of a large document is what it says: only the first of its parts are written.
TEST(LargeDocuments, StartWithoutTheirRest) {
    const Parsed parsed = ParseText("<?xml version='1.0' encoding='UTF-8'?>" + Catalogue());
    ASSERT_EQ(parsed.result, 0);
    const std::string whole = DocumentText(parsed);
    const std::string start =
        SerialisedStart(reinterpret_cast<QELXML_node_t>(parsed.Document()), 4096);
    EXPECT_GT(start.size(), 4096u);
    EXPECT_LT(start.size(), 4096u + 1024u);
    EXPECT_EQ(whole.substr(0, start.size()), start);
    EXPECT_EQ(SerialisedStart(nullptr, 10), "<null>");
}

TEST(LargeDocuments, AreWrittenInPartsAsWhenWrittenAsOne) {
    const Parsed parsed = ParseText("<?xml version='1.0' encoding='UTF-8'?>" + Catalogue());
    ASSERT_EQ(parsed.result, 0);
    Parallel::SetThreads(1);
    const std::string whole = DocumentText(parsed);
    Parallel::SetThreads(4);
    EXPECT_EQ(DocumentText(parsed), whole);
    Parallel::SetThreads(0);
}

// A value beyond what the facility keeps with the nodes is kept whole all the same.
TEST(LargeDocuments, KeepValuesOfAnySize) {
    const std::string value(std::size_t{3} << 20, 'v');
    const Parsed parsed = ParseText("<r><i a='" + value + "'>" + value + "</i></r>");
    ASSERT_EQ(parsed.result, 0);
    QELXML_node_t item = Xml().first_child(parsed.Root());
    EXPECT_EQ(ChildTexts(item), std::vector<std::string>{value});
    EXPECT_THAT(Serialised(item), HasSubstr("<i a=\"" + value + "\">"));
}

}  // namespace
