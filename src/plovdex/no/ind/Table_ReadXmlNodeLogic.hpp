#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Read XML: parses the XML file named on the File input and outputs an XML Document object
/// holding the facility's serialisation of the parsed document. A missing file and a malformed
/// one each fail with their own warning, after the failure log line.
class ReadXmlNodeLogic : public Rule::ISingularNodeLogic {
public:
    ReadXmlNodeLogic();
    ~ReadXmlNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterReadXmlNodeLogic();

}  // namespace Zavrel::Table
