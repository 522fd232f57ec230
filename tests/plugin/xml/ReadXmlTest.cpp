// Read XML: a file in, an XML Document object holding the facility's serialisation out; a
// missing and a malformed file each with their own warning after the failure log line.

#include <gmock/gmock.h>

#include "XmlNodesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Testing::PrintTo;

class ReadXmlTest : public XmlNodesTest {};

TEST_F(ReadXmlTest, OutputsTheParsedDocumentForTheHelpersContext) {
    WriteFile("parts.xml",
              "<?xml version='1.0' encoding='ISO-8859-1'?>\n"
              "<parts  kind='bolts'><part id='1'>Caf\xe9</part><empty></empty></parts>\n");
    const NodeOutcome outcome = ReadXml(String(PathOf("parts.xml")));
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_TRUE(outcome.output_added);
    Rule::ObjectProxy* document = outcome.Output(RX::GetXmlOutputName());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetIdentifier(), XmlDocumentObjectProxyTemplate::GetIdentifier());
    EXPECT_EQ(document->GetContextTag(), outcome.helper_tag);
    // The same document in the facility's layout: UTF-8, double quotes, empty elements closed.
    EXPECT_EQ(ContentOf(document),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<parts kind=\"bolts\"><part id=\"1\">Caf\xc3\xa9</part><empty/></parts>\n");
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ReadXmlTest, ExpandsVariablesInTheFileName) {
    WriteFile("vars.xml", "<a/>");
    const std::string directory = PathOf("").str();
    const PlovdexTest::ScopedVariable variable("PLOVDEX_XML_TEST_DIR", directory);
    const NodeOutcome outcome = ReadXml(String("${PLOVDEX_XML_TEST_DIR}/vars.xml"));
    ASSERT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_THAT(ContentOf(outcome.Output(RX::GetXmlOutputName())), HasSubstr("<a/>"));
}

struct ReadFailure {
    const char* name;
    const char* file;      // below the test directory, or with a variable that is not set
    const char* contents;  // null: the file is not written
    const char* warning;
};

class ReadXmlFailure : public ReadXmlTest, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(ReadXmlFailure, WarnsAfterTheLogLineAndOutputsNothing) {
    const ReadFailure& c = GetParam();
    if (c.contents != nullptr) WriteFile(c.file, c.contents);
    const std::string name = c.file[0] == '$' ? std::string(c.file) : PathOf(c.file).str();
    const NodeOutcome outcome = ReadXml(String(UString(name)));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_FALSE(outcome.output_added);
    EXPECT_TRUE(outcome.outputs.empty());
    EXPECT_THAT(outcome.warnings, ElementsAre(c.warning));
    // The node's failure line is its only line; before it, for a document the facility refused,
    // stands the host's own line with the parser's reason.
    if (std::string(c.warning) == kFormatWarning) {
        EXPECT_THAT(LogLines(), ElementsAre(HasSubstr("was refused as XML"),
                                            FailureLine("Read XML", "ReadXml")));
    } else {
        EXPECT_THAT(LogLines(), ElementsAre(FailureLine("Read XML", "ReadXml")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadXmlFailure,
    ::testing::Values(ReadFailure{"Missing", "missing.xml", nullptr, kNoFileWarning},
                      ReadFailure{"Directory", "", nullptr, kNoFileWarning},
                      ReadFailure{"UndefinedVariable", "$PLOVDEX_XML_TEST_UNSET/a.xml", nullptr,
                                  kNoFileWarning},
                      ReadFailure{"Unclosed", "bad.xml", "<parts><part></parts>", kFormatWarning},
                      ReadFailure{"Empty", "empty.xml", "", kFormatWarning},
                      ReadFailure{"TwoRoots", "two.xml", "<a/><b/>", kFormatWarning},
                      ReadFailure{"NotUtf8", "bytes.xml", "<a>\xff\xfe</a>", kFormatWarning}),
    PlovdexTest::NameByName());

// The host's log sees the failure line while the node has no warning yet.
TEST_F(ReadXmlTest, TheLogLineComesBeforeTheWarning) {
    Rule::NodeExecution execution(RX::GetIdentifier());
    execution.SetInput(RX::GetFileInputName(), String(PathOf("missing.xml")));
    std::vector<std::size_t> warningsAtLogLine;
    Diagnostics::LogSink previous = Diagnostics::SetLogSink([&](std::string_view) {
        warningsAtLogLine.push_back(execution.GetHelper()->GetWarnings().size());
    });
    Rule::ExecuteNode(execution);
    Diagnostics::SetLogSink(previous);
    EXPECT_THAT(warningsAtLogLine, ElementsAre(0u));
    EXPECT_EQ(execution.GetHelper()->GetWarnings().size(), 1u);
}

TEST_F(ReadXmlTest, WithoutCheckingWarnsWithoutALogLine) {
    Diagnostics::CheckingLevelScope unchecked(0);
    const NodeOutcome outcome = ReadXml(String(PathOf("missing.xml")));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_THAT(outcome.warnings, ElementsAre(kNoFileWarning));
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ReadXmlTest, WarningsAreLocalised) {
    System::L10N::SetLanguage("de");
    WriteFile("bad.xml", "<a>");
    EXPECT_THAT(ReadXml(String(PathOf("missing.xml"))).warnings,
                ElementsAre("Die angegebene XML-Datei existiert nicht."));
    EXPECT_THAT(ReadXml(String(PathOf("bad.xml"))).warnings,
                ElementsAre("Die XML-Datei ist nicht korrekt formatiert."));
}

// Untrusted files: nothing they name outside themselves is read, and expansion and nesting
// bombs end as format errors.
TEST_F(ReadXmlTest, ExternalEntitiesBringNothingIn) {
    const char* fixtures[] = {"external-entity.xml", "external-dtd.xml",
                              "external-parameter-entity.xml"};
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        const std::string path = std::string(PLOVDEX_TEST_DATA_DIR) + "/xml/" + fixture;
        const NodeOutcome outcome = ReadXml(String(UString(path)));
        if (!outcome.succeeded) continue;
        EXPECT_THAT(ContentOf(outcome.Output(RX::GetXmlOutputName())),
                    ::testing::Not(HasSubstr("PLOVDEX-SECRET")));
    }
}

TEST_F(ReadXmlTest, ExpansionAndNestingBombsAreFormatErrors) {
    std::string deep;
    for (int i = 0; i < 50000; ++i) deep += "<a>";
    WriteFile("deep.xml", deep);
    const std::string bomb = std::string(PLOVDEX_TEST_DATA_DIR) + "/xml/entity-expansion.xml";
    for (const UString& path : {UString(std::string_view(bomb)), PathOf("deep.xml")}) {
        SCOPED_TRACE(path.str());
        const NodeOutcome outcome = ReadXml(String(path));
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_THAT(outcome.warnings, ElementsAre(kFormatWarning));
    }
}

}  // namespace
}  // namespace Zavrel::Table::Testing
