#include <zavrel/rule/NodeExecutionHelper.hpp>

namespace Zavrel::Rule {

const OM::ClassId NodeExecutionHelper::ThisClassId{"Rule::NodeExecutionHelper",
                                                   &OM::Object::ThisClassId};

NodeExecutionHelper::NodeExecutionHelper() = default;
NodeExecutionHelper::~NodeExecutionHelper() = default;

void NodeExecutionHelper::AddWarning(const UString& text) { m_warnings.push_back(text); }

void NodeExecutionHelper::AddPortValidationError(const UString& port, const UString& text) {
    m_errors.push_back(PortError{port, text});
}

}  // namespace Zavrel::Rule
