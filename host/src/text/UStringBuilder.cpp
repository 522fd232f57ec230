/*
 * Collects text as UTF-16 units and converts it to UTF-8 only at the end. Surrogates appended one
 * unit at a time can therefore still pair up, and building the result leaves the collected units
 * unchanged.
 */
#include <zavrel/text/UStringBuilder.hpp>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel {

UStringBuilder::UStringBuilder(const UString& text) { Text::AppendUtf16(m_units, text.view()); }

UStringBuilder& UStringBuilder::Append(const UString& text) {
    Text::AppendUtf16(m_units, text.view());
    return *this;
}

UStringBuilder& UStringBuilder::Append(std::string_view utf8) {
    Text::AppendUtf16(m_units, utf8);
    return *this;
}

UStringBuilder& UStringBuilder::Append(char16_t unit) {
    m_units.push_back(unit);
    return *this;
}

UString UStringBuilder::ToUString() const {
    return UString::FromUtf16(m_units.data(), m_units.size());
}

}  // namespace Zavrel
