#include <plovdex/no/ind/Table_LineFormatting.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableReading.hpp>
#include <plovdex/no/ind/Table_WriteTableNodeLogic.hpp>
#include <string>
#include <vector>
#include <zavrel/files/Files.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/system/Progress.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {

constexpr const char* kSource = "plovdex/no/ind/Table_WriteTableNodeLogic";
constexpr const char* kFailureLogLine =
    "+++ Failed to calculate node output data from 'Write Table' [WriteTable]...\n";

void ReportOnFilePort(const Rule::NodeSingularExecutionData& data, const char* key,
                      const char* english, const char* context) {
    Helper(data).AddPortValidationError(WriteTableNodeTemplate::GetFileInputName(),
                                        Localized(kSource, key, english, context));
}

/// The writer: the header line, then one line per row. Every failure but the empty name is
/// reported on the file port.
bool WriteTableFile(const Rule::NodeSingularExecutionData& data, const UString& fileName,
                    const TableObjectProxyData& table) {
    if (fileName.empty()) return false;

    int type = CFI_FILE_TYPE_OTHER;
    CFI_get_file_type(fileName.utf8_str(), &type);
    if (type != CFI_FILE_TYPE_CSV && type != CFI_FILE_TYPE_TSV) {
        ReportOnFilePort(data, "Table::WriteTableNodeLogic::CalculateNodeOutputsInvalidFile",
                         "File to write is not in .csv or .tsv format.",
                         "Table -> WriteTableNodeLogic -> CalculateNodeOutputsInvalidFile");
        return false;
    }

    int handle = -1;
    if (CFI_open_file(fileName.utf8_str(), CFI_ACCESS_WRITE, type, CFI_MODE_TEXT, &handle) != 0) {
        // The English text stays on one line so that a search for the message finds it.
        ReportOnFilePort(
            data, "CAD::WriteTableNodeLogic::CalculateNodeOutputsWriteError",
            "File with given specification could not be opened from the operating system.",
            "CAD -> WriteTableNodeLogic -> CalculateNodeOutputsWriteError");
        return false;
    }

    // The lines go to the file as bytes, many at a time, as the line writer would write them
    // one by one. A failed write marks the file failed, so the close below reports it; the
    // previous file then stays as it was.
    const char separator = type == CFI_FILE_TYPE_CSV ? ',' : '\t';
    ByteBuffer header;
    AppendLine(table.ViewColumns(), separator, header);
    if (CFI_write_bytes(handle, header) == 0) {
        FormatLines(table.ViewRows(), separator,
                    [handle](std::string_view lines) { return CFI_write_bytes(handle, lines); });
    }

    if (CFI_close_file(&handle, 0) != 0) {
        ReportOnFilePort(data, "Table::WriteTableNodeLogic::CalculateNodeOutputsCloseError",
                         "File could not be written completely; the previous file is unchanged.",
                         "Table -> WriteTableNodeLogic -> CalculateNodeOutputsCloseError");
        return false;
    }
    System::Progress::Add(System::Progress::Measure::FilesWritten, 1);
    return true;
}

}  // namespace

WriteTableNodeLogic::WriteTableNodeLogic() = default;
WriteTableNodeLogic::~WriteTableNodeLogic() = default;

bool WriteTableNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    const UString& filePort = WriteTableNodeTemplate::GetFileInputName();
    const UString& tablePort = WriteTableNodeTemplate::GetTableInputName();
    // An absent input is read as nothing at all: the node fails as for an empty file name.
    bool built = false;
    if (HasRequiredInput(data, filePort)) {
        if (Rule::ObjectProxy* tableObject = data.GetProxyFromInputMap(tablePort)) {
            // A Table object's own record is read as it stands: the writer looks up no column.
            if (const TableObjectProxyData* record =
                    TableObjectProxy::AnsweringRecord(tableObject)) {
                built = WriteTableFile(data, ReadString(data, filePort), *record);
            } else {
                TableReading reading(tableObject);
                built = WriteTableFile(data, ReadString(data, filePort), reading.Record());
            }
        }
    }
    return Finish(data, built, Rule::ObjectProxyMap(), kFailureLogLine,
                  /*result_on_failure=*/true);
}

bool WriteTableNodeLogic::RunsGoSideBySide(const Rule::RunInputs& runs) const {
    const UString& filePort = WriteTableNodeTemplate::GetFileInputName();
    const UString& tablePort = WriteTableNodeTemplate::GetTableInputName();
    std::vector<std::string> names;
    names.reserve(runs.Count());
    for (std::size_t run = 0; run < runs.Count(); ++run) {
        // Only a text's own value and a record are read without making an object.
        const Rule::ObjectProxy* file = runs.Input(run, filePort);
        Rule::ObjectProxy* table = runs.Input(run, tablePort);
        if (file == nullptr || file->GetValueKind() != Rule::ObjectProxy::ValueKind::String ||
            (table != nullptr && TableObjectProxy::AnsweringRecord(table) == nullptr)) {
            return false;
        }
        names.push_back(file->GetStringProperty(
                                Rule::StringObjectProxyTemplate::GetValuePropertyAttributeName())
                            .str());
    }
    return Files::NameDifferentFiles(names);
}

void RegisterWriteTableNodeLogic() { RegisterOnce<WriteTableNodeLogic, WriteTableNodeTemplate>(); }

}  // namespace Zavrel::Table
