// What the report and the notes see of an XML text from a start of it is what they see of all
// of it: the preview, and the outside entities of the document type. A document as large as
// its file is only written out as far as they look.
#include <gtest/gtest.h>

#include <optional>
#include <plovdex_test/CaseNames.hpp>
#include <string>
#include <vector>
#include <zavrel/text/Utf8.hpp>

#include "notes/XmlText.hpp"
#include "report/ObjectDescription.hpp"

namespace Zavrel::Runner {
namespace {

// The names of the outside entities, in order.
std::optional<std::vector<std::string>> EntityNames(std::string_view xml, bool whole) {
    const std::optional<std::vector<ExternalEntity>> entities = ExternalEntities(xml, whole);
    if (!entities) return std::nullopt;
    std::vector<std::string> names;
    for (const ExternalEntity& entity : *entities)
        names.push_back(entity.name + "=" + entity.system);
    return names;
}

// Each start of `xml`, cut between characters as the host cuts it.
template <class Check>
void ForEachStart(const std::string& xml, Check check) {
    for (std::size_t bytes = 0; bytes < xml.size(); ++bytes) {
        const std::string_view start = Text::CutToBytes(xml, bytes);
        if (start.size() == bytes) check(start);
    }
}

struct EntityCase {
    const char* name;
    std::string xml;
    std::vector<std::string> entities;
};

void PrintTo(const EntityCase& c, std::ostream* out) { *out << c.name; }

class OutsideEntities : public testing::TestWithParam<EntityCase> {};

TEST_P(OutsideEntities, AreTheDeclarationsOfTheDocumentTypeAlone) {
    const EntityCase& c = GetParam();
    EXPECT_EQ(EntityNames(c.xml, true), c.entities);
    ForEachStart(c.xml, [&](std::string_view start) {
        if (const auto seen = EntityNames(start, false)) {
            EXPECT_EQ(*seen, c.entities) << "from the first " << start.size() << " bytes";
        }
    });
    // Each document goes on after its root element begins: the start before its last byte
    // tells already.
    EXPECT_TRUE(EntityNames(std::string_view(c.xml).substr(0, c.xml.size() - 1), false));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideEntities,
    testing::Values(
        EntityCase{"declared",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE r [\n<!ENTITY e SYSTEM "
                   "\"e.txt\">\n<!ENTITY % p PUBLIC \"-//x\" 'p.dtd'>\n]>\n<r>&e;</r>\n",
                   {"e=e.txt", "p=p.dtd"}},
        EntityCase{"none", "<?xml version=\"1.0\"?>\n<r><i/></r>\n", {}},
        // The false note of old: a comment after the root is no declaration.
        EntityCase{"in_a_comment_after_the_root",
                   "<?xml version=\"1.0\"?>\n<r>1</r>\n<!-- <!ENTITY x SYSTEM \"y\"> -->\n",
                   {}},
        EntityCase{"in_the_text_of_the_document",
                   "<r><![CDATA[<!DOCTYPE q [<!ENTITY x SYSTEM \"y\">]>]]></r>",
                   {}},
        EntityCase{"in_a_comment_before_the_document_type",
                   "<!-- <!ENTITY x SYSTEM \"y\"> --><!DOCTYPE r [<!ENTITY e SYSTEM \"e\">]><r/>",
                   {"e=e"}},
        EntityCase{"in_an_instruction_before_the_document_type",
                   "<?pi <!ENTITY x SYSTEM \"y\">?><!DOCTYPE r><r/>",
                   {}},
        EntityCase{"in_an_instruction_of_the_document_type",
                   "<!DOCTYPE r [<?pi <!ENTITY x SYSTEM \"y\">?><!ENTITY e SYSTEM \"e\">]><r/>",
                   {"e=e"}},
        EntityCase{"in_a_comment_of_the_document_type",
                   "<!DOCTYPE r [<!-- <!ENTITY x SYSTEM \"y\"> --><!ENTITY e SYSTEM \"e\">]><r/>",
                   {"e=e"}},
        EntityCase{"in_the_value_of_another_entity",
                   "<!DOCTYPE r [<!ENTITY a \"<!ENTITY x SYSTEM 'y'>\">]><r>&a;</r>",
                   {}},
        // Brackets and quotes in literals end neither the subset nor a declaration.
        EntityCase{"after_literals_with_brackets",
                   "<!-- c --><?pi ]>?><!DOCTYPE r SYSTEM \"a]b.dtd\" [<!ATTLIST r v CDATA "
                   "\"]>\"><?pi ]?><!ENTITY e SYSTEM \"e\">]><r/>",
                   {"e=e"}},
        EntityCase{"internal_only", "<!DOCTYPE r [<!ENTITY i \"text\">]><r>&i;</r>", {}}),
    PlovdexTest::NameByName());

struct PreviewCase {
    const char* name;
    std::string xml;
    std::string preview;
};

void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.name; }

class XmlPreview : public testing::TestWithParam<PreviewCase> {};

TEST_P(XmlPreview, IsTheSameFromAnyStartLongEnough) {
    const PreviewCase& c = GetParam();
    EXPECT_EQ(PreviewXmlText(c.xml, true), c.preview);
    ForEachStart(c.xml, [&](std::string_view start) {
        if (const auto seen = PreviewXmlText(start, false)) {
            EXPECT_EQ(*seen, c.preview) << "from the first " << start.size() << " bytes";
        }
    });
    // A cut preview is told before the text ends.
    if (c.preview.ends_with("...")) {
        EXPECT_TRUE(PreviewXmlText(std::string_view(c.xml).substr(0, c.xml.size() - 1), false));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlPreview,
    testing::Values(
        PreviewCase{"short", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"1\">x</r>\n",
                    "<r a=\"1\">x</r>"},
        PreviewCase{"cut_after_sixty_characters",
                    "<?xml version=\"1.0\"?>\n<catalogue><part id=\"0\"><name>part 0</name></part>"
                    "<part id=\"1\"><name>part 1</name></part></catalogue>\n",
                    "<catalogue><part id=\"0\"><name>part 0</name></part><part id=\"..."},
        PreviewCase{"blanks_as_one_and_none_between_tags", "<r>\n  <i>a \t\n b</i>\n  <i/>\n</r>",
                    "<r><i>a b</i><i/></r>"},
        PreviewCase{"characters_not_bytes",
                    "<r>\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE"
                    "\xC5\xBE\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E"
                    "\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xF0\x9F\x91\x8D\xF0\x9F"
                    "\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0"
                    "\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D"
                    "abcdefghijklmnopqrstuvwxyz</r>",
                    "<r>\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE\xC5\xBE"
                    "\xC5\xBE\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E"
                    "\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xE8\x9E\xBA\xF0\x9F\x91\x8D\xF0\x9F"
                    "\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0"
                    "\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D"
                    "abcdefghijklmnopqrstuvwxyz<..."},
        // A declaration that the start cuts off must be read to its end first.
        PreviewCase{
            "long_declaration",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"                    "
            "                                                            ?><r/>",
            "<r/>"},
        PreviewCase{"no_declaration_ending", "<?xml version=\"1.0\"", "<?xml version=\"1.0\""}),
    PlovdexTest::NameByName());

}  // namespace
}  // namespace Zavrel::Runner
