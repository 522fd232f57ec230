#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::TextNodes {

/// Format Text: the Pattern with each "{}" holding the Value, made safe for a file name (see
/// TextPattern). Given a list of values (Group By's, say), it runs once per value.
class FormatTextNodeLogic final : public Rule::ISingularNodeLogic {
public:
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

}  // namespace Zavrel::TextNodes
