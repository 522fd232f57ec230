#include <plovdex/no/ind/Table_IXmlDocumentObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_ReadXmlNodeLogic.hpp>
#include <plovdex/no/ind/Table_XmlContent.hpp>
#include <plovdex/no/ind/Table_XmlParserContext.hpp>
#include <utility>
#include <zavrel/files/Files.hpp>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

constexpr const char* kFailureLogLine =
    "+++ Failed to calculate node output data from 'Read XML' [ReadXml]...\n";
constexpr const char* kSource = "plovdex/no/ind/Table_ReadXmlNodeLogic";
constexpr const char* kContext = "XML > Read Xml";
constexpr int kFileOptions = 6;

/// What reading a document gave: 0 read, 1 no such file, 2 not parsed.
enum ReadCode { kRead = 0, kNoFile = 1, kNotParsed = 2 };

// The document is kept as parsed, and its text made from it when first asked for: selecting
// from it then parses nothing again, and a text that nobody reads is never made.
ReadCode ReadDocument(const UString& fileName, XmlContent& content) {
    int status = 0;
    const HostText expanded(ENV_expand_name(fileName.utf8_str(), &status));
    if (status != 0 || expanded == nullptr || !CFI_is_file(expanded.get())) return kNoFile;
    XmlParserContext context(nullptr);
    if (!context.IsOpen() || !context.ReadFile(expanded.get(), "utf-8", kFileOptions)) {
        return kNotParsed;
    }
    SharedXmlDocument document = context.TakeDocument();
    if (document == nullptr) return kNotParsed;
    QELXML_node_t whole = document->Node();
    content = XmlContent(std::move(document), whole);
    return kRead;
}

UString Warning(ReadCode code) {
    if (code == kNoFile) {
        return Localized(kSource, "XML_Read_Xml_File_Does_not_Exist",
                         "The specified XML file does not exist.", kContext);
    }
    return Localized(kSource, "XML_Read_Xml_Format_Error",
                     "The XML file is not correctly formatted.", kContext);
}

}  // namespace

ReadXmlNodeLogic::ReadXmlNodeLogic() = default;
ReadXmlNodeLogic::~ReadXmlNodeLogic() = default;

bool ReadXmlNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    const UString fileName = ReadRequiredString(data, ReadXmlNodeTemplate::GetFileInputName());
    XmlContent content;
    const ReadCode code = ReadDocument(fileName, content);
    if (code == kRead) {
        return FinishWithOutput(data, ReadXmlNodeTemplate::GetXmlOutputName(),
                                IXmlDocumentObjectProxy::CreateObjectProxy(
                                    ContextTagFromHelper(data), std::move(content)));
    }
    // The log line comes before the warning.
    const bool result = Finish(data, false, {}, kFailureLogLine);
    Helper(data).AddWarning(Warning(code));
    return result;
}

void RegisterReadXmlNodeLogic() { RegisterOnce<ReadXmlNodeLogic, ReadXmlNodeTemplate>(); }

}  // namespace Zavrel::Table
