#pragma once

#include <cstdint>
#include <utility>
#include <zavrel/HostApi.hpp>
#include <zavrel/om/Object.hpp>
#include <zavrel/rule/Identifier.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Rule {

class ObjectProxy;

/// One named value of a host object, as an object type answers it from `GetProperty`.
/// Made by `Factory::CreateProperty` (a text) or `Factory::CreateCompositeProperty` (a list of
/// texts), filled by `PropertyUtils::SetValue`; the Identifier property carries a tag.
class ZAVREL_HOST_API Property : public OM::Object {
public:
    enum class Kind : std::uint8_t { String, StringList, UnsignedInteger };
    static const OM::ClassId ThisClassId;
    const OM::ClassId& GetClassId() const noexcept override { return ThisClassId; }

    Property(const ObjectProxy* owner, UString name, Kind kind);

    const UString& GetName() const noexcept { return m_name; }
    Kind GetKind() const noexcept { return m_kind; }
    const ObjectProxy* GetOwner() const noexcept { return m_owner; }

    const UString& GetString() const noexcept { return m_text; }
    UString TakeString() noexcept { return std::move(m_text); }
    const UStringVector& GetStrings() const noexcept { return m_texts; }
    UStringVector TakeStrings() noexcept { return std::move(m_texts); }
    std::uint32_t GetUnsigned() const noexcept { return m_unsigned; }

    void SetString(UString text) { m_text = std::move(text); }
    void SetStrings(UStringVector texts) { m_texts = std::move(texts); }
    void SetUnsigned(std::uint32_t value) noexcept { m_unsigned = value; }

private:
    const ObjectProxy* m_owner;
    UString m_name;
    Kind m_kind;
    UString m_text;
    UStringVector m_texts;
    std::uint32_t m_unsigned = 0;
};

}  // namespace Zavrel::Rule
