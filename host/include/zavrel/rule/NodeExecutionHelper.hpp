#pragma once

#include <utility>
#include <vector>

#include <zavrel/HostApi.hpp>
#include <zavrel/om/Object.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Rule {

/// What a node reports to the user during one execution. A host object with a tag, so results
/// can be created for it as their context.
class ZAVREL_HOST_API NodeExecutionHelper : public OM::Object {
public:
    static const OM::ClassId ThisClassId;
    const OM::ClassId& GetClassId() const noexcept override { return ThisClassId; }

    NodeExecutionHelper();
    ~NodeExecutionHelper() override;

    void AddWarning(const UString& text);
    /// Marks the named input port of the executing node as invalid, with a message.
    void AddPortValidationError(const UString& port, const UString& text);

    struct PortError {
        UString port;
        UString text;
    };
    /// Adds another helper's warnings and port errors after this one's, in their order.
    void AppendMessagesOf(const NodeExecutionHelper& other);

    const std::vector<UString>& GetWarnings() const noexcept { return m_warnings; }
    const std::vector<PortError>& GetPortValidationErrors() const noexcept { return m_errors; }

private:
    std::vector<UString> m_warnings;
    std::vector<PortError> m_errors;
};

}  // namespace Zavrel::Rule
