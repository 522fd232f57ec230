#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Get Cell: the text of one cell, found by a header name (headers are trimmed, the name is
/// not; letter case counts) and a row number from 1. A failed lookup gives no output and no
/// message, yet the node succeeds.
class GetCellNodeLogic : public Rule::ISingularNodeLogic {
public:
    GetCellNodeLogic();
    ~GetCellNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterGetCellNodeLogic();

}  // namespace Zavrel::Table
