#include <charconv>
#include <zavrel/text/UStringBuilder.hpp>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel {

namespace {

bool IsConversion(char c) noexcept { return c == 'U' || c == 'd' || c == 'u'; }

// Appends the literal text of `format` from `pos` up to its next conversion ("%%" gives "%",
// any other '%' stays as it is) and returns the conversion's offset, or the size at the end.
std::size_t AppendLiteral(std::u16string& out, std::string_view format, std::size_t pos) {
    std::size_t run = pos;
    while (pos < format.size()) {
        if (format[pos] != '%' || pos + 1 == format.size()) {
            ++pos;
            continue;
        }
        const char next = format[pos + 1];
        if (IsConversion(next)) break;
        if (next == '%') {
            Text::AppendUtf16(out, format.substr(run, pos + 1 - run));
            pos += 2;
            run = pos;
        } else {
            ++pos;
        }
    }
    Text::AppendUtf16(out, format.substr(run, pos - run));
    return pos;
}

template <class Integer>
std::string_view Digits(char (&buffer)[24], Integer value) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

}  // namespace

UStringFormatter::UStringFormatter(const char* format) : m_format(format) {
    CopyLiteralUpToConversion();
}

UStringFormatter::UStringFormatter(const UString& format) : m_format(format) {
    CopyLiteralUpToConversion();
}

void UStringFormatter::CopyLiteralUpToConversion() {
    m_pos = AppendLiteral(m_units, m_format.view(), m_pos);
}

// Each call fills the next conversion; an argument of another kind leaves it in the text as
// written, and the argument is dropped.
UStringFormatter& UStringFormatter::operator()(const UString& text) {
    if (m_pos >= m_format.utf8_size()) return *this;
    const std::string_view conversion = m_format.view().substr(m_pos, 2);
    Append(conversion[1] == 'U' ? text.view() : conversion);
    m_pos += 2;
    CopyLiteralUpToConversion();
    return *this;
}

UStringFormatter& UStringFormatter::operator()(int value) {
    if (m_pos >= m_format.utf8_size()) return *this;
    const std::string_view conversion = m_format.view().substr(m_pos, 2);
    char buffer[24];
    Append(conversion[1] == 'd' ? Digits(buffer, value) : conversion);
    m_pos += 2;
    CopyLiteralUpToConversion();
    return *this;
}

UStringFormatter& UStringFormatter::operator()(unsigned long long value) {
    if (m_pos >= m_format.utf8_size()) return *this;
    const std::string_view conversion = m_format.view().substr(m_pos, 2);
    char buffer[24];
    Append(conversion[1] == 'u' ? Digits(buffer, value) : conversion);
    m_pos += 2;
    CopyLiteralUpToConversion();
    return *this;
}

UString UStringFormatter::ToUString() const {
    std::u16string units = m_units;
    const std::string_view format = m_format.view();
    // Conversions left without an argument stay as written.
    std::size_t pos = m_pos;
    while (pos < format.size()) {
        Text::AppendUtf16(units, format.substr(pos, 2));
        pos = AppendLiteral(units, format, pos + 2);
    }
    return UString::FromUtf16(units.data(), units.size());
}

}  // namespace Zavrel
