/*
 * Collects the warnings and port errors that a logic reports while it computes, in the order they
 * arrive.
 */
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

// Copies the messages to the end and leaves the other helper unchanged. RunSideBySide calls this
// in run order, so messages read as if the runs had gone one after the other. The other helper
// must not be this one, as a vector cannot insert its own range.
void NodeExecutionHelper::AppendMessagesOf(const NodeExecutionHelper& other) {
    m_warnings.insert(m_warnings.end(), other.m_warnings.begin(), other.m_warnings.end());
    m_errors.insert(m_errors.end(), other.m_errors.begin(), other.m_errors.end());
}

}  // namespace Zavrel::Rule
