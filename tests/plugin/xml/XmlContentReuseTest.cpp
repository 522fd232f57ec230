// What Get Xml Nodes selects from: the document an XML object keeps parsed beside its text,
// selected from as its text would be, and the text itself wherever the text changed since.

#include <gmock/gmock.h>

#include <plovdex/no/ind/Table_XmlDocumentObjectProxy.hpp>
#include <plovdex/no/ind/Table_XmlNodeObjectProxy.hpp>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>
#include <zavrel/rule/ObjectScope.hpp>

#include "XmlNodesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using ::testing::ElementsAre;
using Testing::PrintTo;
using Texts = std::vector<std::string>;

class XmlContentReuseTest : public XmlNodesTest {
protected:
    /// The document Read XML makes of a file holding `bytes`.
    Rule::ObjectProxy* ReadDocument(const std::string& bytes) {
        WriteFile("document.xml", bytes);
        m_reads.push_back(ReadXml(String(PathOf("document.xml"))));
        EXPECT_TRUE(m_reads.back().succeeded) << ::testing::PrintToString(m_reads.back().warnings);
        return m_reads.back().Output(RX::GetXmlOutputName());
    }

    /// What Get Xml Nodes gives, as texts: the nodes, then the values, or the warnings.
    static Texts Selected(Rule::ObjectProxy* xml, const char* identifier) {
        const NodeOutcome outcome = GetXmlNodes(xml, identifier);
        if (!outcome.succeeded) return outcome.warnings;
        Texts texts = NodesOf(outcome);
        for (std::string& value : DataValuesOf(outcome)) texts.push_back("value: " + value);
        return texts;
    }

    /// The objects on the Nodes output, kept alive with the outcome.
    std::vector<Rule::ObjectProxy*> SelectedNodes(Rule::ObjectProxy* xml, const char* identifier) {
        m_selections.push_back(GetXmlNodes(xml, identifier));
        std::vector<Rule::ObjectProxy*> nodes;
        if (auto* list = m_selections.back().OutputList(GX::GetNodesOutputName())) list->Get(nodes);
        return nodes;
    }

    /// A new object of `object`'s type made from its stored text, as a results file is loaded.
    static Rule::ObjectProxy* Reloaded(Rule::ObjectProxy* object) {
        const bool document =
            object->GetIdentifier() == XmlDocumentObjectProxyTemplate::GetIdentifier();
        const UString& property =
            document ? XmlDocumentObjectProxyTemplate::GetXmlContentPropertyAttributeName()
                     : XmlNodeObjectProxyTemplate::GetContentPropertyAttributeName();
        auto* loaded = new Rule::ObjectProxy(object->GetIdentifier(), nullptr, 0);
        loaded->StoreString(property, object->GetStringProperty(property));
        Rule::FindObjectProxyFactory(object->GetIdentifier())->AttachObjectProxy(loaded);
        loaded->GetImplementation()->OnCreateObjectProxy(loaded);
        loaded->ClearStoredProperties();
        return loaded;
    }

private:
    std::vector<NodeOutcome> m_reads;
    std::vector<NodeOutcome> m_selections;
};

struct ReadCase {
    const char* name;
    const char* file;
    const char* identifier;
};

class ReadDocumentSelection : public XmlContentReuseTest,
                              public ::testing::WithParamInterface<ReadCase> {};

// The document read from the file is selected from as it stands; its text, parsed again, must
// give the very same nodes and values.
TEST_P(ReadDocumentSelection, IsTheSameAsFromItsText) {
    const ReadCase& c = GetParam();
    Rule::ObjectProxy* read = ReadDocument(c.file);
    ASSERT_NE(read, nullptr);
    const Texts fromParse = Selected(read, c.identifier);
    EXPECT_EQ(fromParse, Selected(Document(ContentOf(read)), c.identifier));
    EXPECT_NE(fromParse, Texts{kNotFoundWarning});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDocumentSelection,
    ::testing::Values(
        ReadCase{"Namespaces",
                 "<c xmlns:p='urn:p' xmlns='urn:d'><p:i k='1'>a</p:i><i p:k='2'>b</i></c>",
                 "//p:i | //@p:k"},
        ReadCase{"EntitiesAndCdata",
                 "<!DOCTYPE r [<!ENTITY e 'x<b>y</b>z'>]><r><i>1 &e; 2<![CDATA[ <3> ]]></i></r>",
                 "//i | //i/node()"},
        // An entity's content stands in the namespace around each place it is referenced.
        ReadCase{"EntityUnderADefaultNamespace",
                 "<!DOCTYPE r [<!ENTITY e '<b>y</b>'>]><r><i>&e;</i><c xmlns='urn:c'>&e;</c></r>",
                 "//*[local-name()='b']"},
        ReadCase{"AttributeBeyondAscii", "<r><i a='\xc5\xbe'>t</i></r>", "i"},
        ReadCase{"DeclaredLatin1",
                 "<?xml version='1.0' encoding='ISO-8859-1'?><r><i>Caf\xe9</i></r>", "i"},
        ReadCase{"CommentsAndInstructions", "<?pi a?><r><!--c--><i>t<?p q?>u</i></r><!--after-->",
                 "/r/i | //comment()"},
        ReadCase{"Blanks", "<r>\n  <i>\n\t x \r\n</i>\n  <i>   </i>\n</r>\n", "i | i/text()"},
        ReadCase{"RootByName", "<r>top<i/></r>", "r"},
        ReadCase{"DocumentNode", "<r><i>1</i></r>", "/"}),
    PlovdexTest::NameByName());

// A value set on the host object stands in for the object's own text: it is what is selected
// from, not the document kept from before.
TEST_F(XmlContentReuseTest, ATextSetAnewIsWhatIsSelectedFrom) {
    Rule::ObjectProxy* read = ReadDocument("<r><i>old</i></r>");
    ASSERT_THAT(Selected(read, "i"), ElementsAre("<i>old</i>", "value: old"));
    read->SetPropertyValue(XmlDocumentObjectProxyTemplate::GetXmlContentPropertyAttributeName(),
                           "<r><i>new</i></r>");
    EXPECT_THAT(Selected(read, "i"), ElementsAre("<i>new</i>", "value: new"));

    const std::vector<Rule::ObjectProxy*> nodes = SelectedNodes(read, "i");
    ASSERT_EQ(nodes.size(), 1u);
    nodes.front()->SetPropertyValue(XmlNodeObjectProxyTemplate::GetContentPropertyAttributeName(),
                                    "<j>newer</j>");
    EXPECT_THAT(Selected(nodes.front(), "/j"), ElementsAre("<j>newer</j>", "value: newer"));
}

// A selected node is a document of its own, whose root is that node: a path from the root
// starts there, not at the root of the document it was selected from.
TEST_F(XmlContentReuseTest, ASelectedNodeIsADocumentOfItsOwn) {
    Rule::ObjectProxy* read =
        ReadDocument("<catalogue xmlns:p='urn:p'><item><p:name>nut</p:name></item></catalogue>");
    const std::vector<Rule::ObjectProxy*> nodes = SelectedNodes(read, "item");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_THAT(Selected(nodes.front(), "/item/p:name"),
                ElementsAre("<p:name xmlns:p=\"urn:p\">nut</p:name>", "value: nut"));
    EXPECT_THAT(Selected(nodes.front(), "/catalogue"), ElementsAre(kNotFoundWarning));
    EXPECT_THAT(Selected(nodes.front(), "item"),
                ElementsAre("<item xmlns:p=\"urn:p\"><p:name>nut</p:name></item>"));
}

// Selected nodes keep what they need of their document: their texts are right after the
// document object is gone, and so are those of namespace nodes, which live only as long as
// the selection.
TEST_F(XmlContentReuseTest, SelectedNodesOutliveTheirDocument) {
    NodeOutcome items;
    NodeOutcome declarations;
    WriteFile("document.xml", "<r xmlns:p='urn:p'><i>a</i><i>b</i></r>");
    {
        Rule::ObjectScope inner;
        const NodeOutcome read = ReadXml(String(PathOf("document.xml")));
        ASSERT_TRUE(read.succeeded);
        items = GetXmlNodes(read.Output(RX::GetXmlOutputName()), "i");
        declarations = GetXmlNodes(read.Output(RX::GetXmlOutputName()), "namespace::p");
    }
    EXPECT_THAT(NodesOf(items), ElementsAre("<i>a</i>", "<i>b</i>"));
    EXPECT_THAT(NodesOf(declarations), ElementsAre("xmlns:p=\"urn:p\""));
}

// Stored and loaded, an object is its text: it selects as the object it was stored from.
TEST_F(XmlContentReuseTest, ALoadedObjectSelectsAsTheStoredOne) {
    Rule::ObjectProxy* read = ReadDocument("<r xmlns:p='urn:p'><p:i>a<j>b</j></p:i></r>");
    Rule::ObjectProxy* loaded = Reloaded(read);
    EXPECT_EQ(ContentOf(loaded), ContentOf(read));
    EXPECT_EQ(Selected(loaded, "p:i/j | p:i"), Selected(read, "p:i/j | p:i"));

    const std::vector<Rule::ObjectProxy*> nodes = SelectedNodes(read, "p:i");
    ASSERT_EQ(nodes.size(), 1u);
    Rule::ObjectProxy* loadedNode = Reloaded(nodes.front());
    EXPECT_EQ(IXmlNodeObjectProxy::GetContentValueFromProxy(loadedNode),
              IXmlNodeObjectProxy::GetContentValueFromProxy(nodes.front()));
    EXPECT_THAT(Selected(loadedNode, "/p:i/j"), ElementsAre("<j>b</j>", "value: b"));
}

}  // namespace
}  // namespace Zavrel::Table::Testing
