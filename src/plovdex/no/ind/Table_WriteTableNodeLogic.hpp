#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Write Table: writes a Table object's header and rows to a comma-separated (.csv) or
/// tab-separated (.tsv, .tab) file, texts as they are, replacing the file atomically. The node
/// has no output; a failed write shows only as its message (and the log line), never as a
/// failed node.
class WriteTableNodeLogic : public Rule::ISingularNodeLogic {
public:
    WriteTableNodeLogic();
    ~WriteTableNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
    /// Runs over many tables or files go side by side when each reads a file name given as
    /// text and a table from its own record, and the files differ, so that no write replaces
    /// another's.
    bool RunsGoSideBySide(const Rule::RunInputs& runs) const override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterWriteTableNodeLogic();

}  // namespace Zavrel::Table
