// The XML Document and XML Node objects: content in, content out, and nothing else.

#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/IObjectProxyFactory.hpp>

#include "ObjectTypesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

/// What differs between the two XML types, so that each case runs on both.
struct XmlType {
    const char* name;
    // A plain function pointer, which the lambdas in the table below can convert to because they
    // capture nothing.
    Rule::ObjectProxy* (*create)(unsigned int, const UString&);
    UString (*content)(Rule::ObjectProxy*);
    // The type's converter, kept apart from the content getter because it does not give the
    // content back.
    UString (*convert)(Rule::ObjectProxy*);
};

const XmlType kXmlTypes[] = {
    {"XmlDocument",
     [](unsigned int tag, const UString& text) {
         return IXmlDocumentObjectProxy::CreateObjectProxy(tag, text);
     },
     &IXmlDocumentObjectProxy::GetXmlContentValueFromProxy,
     &XmlDocumentObjectProxy::GetXmlDocument},
    {"XmlNode",
     [](unsigned int tag, const UString& text) {
         return IXmlNodeObjectProxy::CreateObjectProxy(tag, text);
     },
     &IXmlNodeObjectProxy::GetContentValueFromProxy, &XmlNodeObjectProxy::GetXmlNode},
};

TEST_F(ObjectTypesTest, AnXmlObjectPublishesExactlyTheTextItWasCreatedWith) {
    // These texts would change if the content were parsed and written out again: XML parsing turns
    // the "\r\n" into a single line feed, and a CDATA section may come back as escaped text. The
    // empty text is not XML at all and must be accepted too.
    const char* texts[] = {"", "<a x=\"1\">\n  <b>Čep &amp; café</b>\r\n</a>", "<![CDATA[ <x> ]]>"};
    for (const XmlType& type : kXmlTypes) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(type.name) + ": " + text);
            Rule::ObjectProxy* object = type.create(Context(), text);
            EXPECT_EQ(type.content(object).str(), text);
        }
    }
}

TEST_F(ObjectTypesTest, AnXmlObjectIsNotRefilledForATag) {
    for (const XmlType& type : kXmlTypes) {
        SCOPED_TRACE(type.name);
        Rule::ObjectProxy* object = type.create(Context(), "<a/>");
        Rule::IObjectProxy* implementation = object->GetImplementation();
        // The second object holds a different text, so a refill that did take effect would show up
        // as "<other/>" in the first one.
        Rule::ObjectProxy* other = type.create(Context(), "<other/>");
        try {
            implementation->OnCreateObjectProxy(other->GetTag());
            // Reached only when nothing was thrown. The failure is not fatal, so the check at
            // level 0 and the other type still run.
            ADD_FAILURE() << "refilling for a tag passed at checking level 1";
        } catch (const AssertionFailure& failure) {
            // The expression "false" shows that the assertion is unconditional: the call is
            // refused as such, whatever the tag refers to.
            EXPECT_EQ(failure.Expression(), "false");
        }
        Diagnostics::CheckingLevelScope unchecked(0);
        implementation->OnCreateObjectProxy(other->GetTag());
        EXPECT_EQ(type.content(object).str(), "<a/>");
    }
}

TEST_F(ObjectTypesTest, AStoredXmlObjectComesBackWithItsText) {
    const struct {
        Rule::Identifier identifier;
        const UString& property;
        UString (*content)(Rule::ObjectProxy*);
    } cases[] = {
        {XmlDocumentObjectProxyTemplate::GetIdentifier(),
         XmlDocumentObjectProxyTemplate::GetXmlContentPropertyAttributeName(),
         &IXmlDocumentObjectProxy::GetXmlContentValueFromProxy},
        {XmlNodeObjectProxyTemplate::GetIdentifier(),
         XmlNodeObjectProxyTemplate::GetContentPropertyAttributeName(),
         &IXmlNodeObjectProxy::GetContentValueFromProxy},
    };
    for (const auto& c : cases) {
        // As a results file is loaded: stored values, the factory's implementation, the refill.
        auto* object = new Rule::ObjectProxy(c.identifier, nullptr, 0);
        // The text has to be stored before the refill, which reads it from the object's stored
        // properties into the new implementation.
        object->StoreString(c.property, "<part id=\"7\">Čep</part>");
        Rule::FindObjectProxyFactory(c.identifier)->AttachObjectProxy(object);
        object->GetImplementation()->OnCreateObjectProxy(object);
        object->ClearStoredProperties();
        // The stored properties have been cleared by now, so the text can only come from the
        // implementation. Without the clearing, a refill that did nothing could pass unnoticed.
        EXPECT_EQ(c.content(object).str(), "<part id=\"7\">Čep</part>");
    }
}

TEST_F(ObjectTypesTest, TheXmlConvertersGiveTheEmptyText) {
    for (const XmlType& type : kXmlTypes) {
        SCOPED_TRACE(type.name);
        Rule::ObjectProxy* object = type.create(Context(), "<a/>");
        try {
            // The object holds "<a/>", yet the converter asserts, and with checking off gives the
            // empty text, so the content has to be read through the getter instead.
            type.convert(object);
            ADD_FAILURE() << "converting passed at checking level 1";
        } catch (const AssertionFailure& failure) {
            EXPECT_EQ(failure.Expression(), "false");
        }
        Diagnostics::CheckingLevelScope unchecked(0);
        EXPECT_EQ(type.convert(object).str(), "");
    }
}

TEST_F(ObjectTypesTest, AnXmlObjectFromTheHostsFactoryHoldsTheEmptyText) {
    // Both pairs must have exactly the same type for the braced list to be deduced, which holds
    // because the two getters share one signature.
    for (const auto& [identifier, content] :
         {std::pair{XmlDocumentObjectProxyTemplate::GetIdentifier(),
                    &IXmlDocumentObjectProxy::GetXmlContentValueFromProxy},
          std::pair{XmlNodeObjectProxyTemplate::GetIdentifier(),
                    &IXmlNodeObjectProxy::GetContentValueFromProxy}}) {
        // No content is supplied here, so reading it must give the empty text without a failed
        // assertion.
        EXPECT_EQ(content(Rule::Factory::CreateObjectProxy(nullptr, identifier)).str(), "");
    }
}

}  // namespace
}  // namespace Zavrel::Table::Testing
