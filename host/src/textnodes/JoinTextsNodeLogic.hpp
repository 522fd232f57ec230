#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::TextNodes {

/// Join Texts: the texts of the list in order, with the Separator (none when absent) between
/// each two. The texts are joined as they are: names made from data belong to Format Text.
class JoinTextsNodeLogic final : public Rule::ISingularNodeLogic {
public:
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

}  // namespace Zavrel::TextNodes
