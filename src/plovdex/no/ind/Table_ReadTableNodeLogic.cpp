/*
 * Turns the file named on the node's file input into a table object: the text is parsed into a
 * local record, which is then moved into a new proxy for the table output. Success and failure
 * both leave through Finish, which receives the flag, the outputs and the failure log line.
 */
#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_NodeLogicSupport.hpp>
#include <plovdex/no/ind/Table_ReadTableNodeLogic.hpp>
#include <plovdex/no/ind/Table_Utilities.hpp>
#include <utility>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Table {

using namespace NodeLogicSupport;

namespace {
constexpr const char* kFailureLogLine =
    "+++ Failed to calculate node output data from 'Read Table' [ReadTable]...\n";
}  // namespace

ReadTableNodeLogic::ReadTableNodeLogic() = default;
ReadTableNodeLogic::~ReadTableNodeLogic() = default;

bool ReadTableNodeLogic::CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) {
    const UString& filePort = ReadTableNodeTemplate::GetFileInputName();
    const UString fileName = ReadString(data, filePort);

    Rule::ObjectProxyMap outputs;
    TableObjectProxyData table;
    UString message;
    const bool built = Utilities::ReadCSVTSVTable(fileName, table, message);
    if (built) {
        PutOutput(
            outputs, ReadTableNodeTemplate::GetTableOutputName(),
            ITableObjectProxy::CreateObjectProxy(ContextTagFromInputs(data), std::move(table)));
    } else {
        // The reader's message is tied to the file port, and outputs is still empty when Finish
        // gets it.
        Helper(data).AddPortValidationError(filePort, message);
    }
    return Finish(data, built, outputs, kFailureLogLine);
}

void RegisterReadTableNodeLogic() { RegisterOnce<ReadTableNodeLogic, ReadTableNodeTemplate>(); }

}  // namespace Zavrel::Table
