#pragma once

#include <cstddef>
#include <string>

#include <zavrel/HostApi.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel {

/// A text under construction, as writable UTF-16 code units.
class ZAVREL_HOST_API UStringBuilder {
public:
    UStringBuilder() = default;
    explicit UStringBuilder(const UString& text);

    UStringBuilder& Append(const UString& text);
    UStringBuilder& Append(std::string_view utf8);
    UStringBuilder& Append(char16_t unit);

    std::size_t Size() const noexcept { return m_units.size(); }
    char16_t& operator[](std::size_t index) noexcept { return m_units[index]; }
    char16_t operator[](std::size_t index) const noexcept { return m_units[index]; }

    /// The text built so far (unpaired surrogates become U+FFFD).
    UString ToUString() const;

protected:
    std::u16string m_units;
};

/// printf-like formatting into a text. The format's conversions are filled one by one, left to
/// right, by the call operators: "%U" takes a UString, "%d" an int, "%u" an unsigned 64-bit
/// value; "%%" is a percent sign. A conversion whose argument has the wrong kind, or is missing,
/// is kept literally, so a mistaken call shows in the text rather than crashing.
///
///     UString s = UStringFormatter("%u X %u")(rows)(columns).ToUString();
class ZAVREL_HOST_API UStringFormatter : public UStringBuilder {
public:
    explicit UStringFormatter(const char* format);
    explicit UStringFormatter(const UString& format);

    UStringFormatter& operator()(const UString& text);
    UStringFormatter& operator()(int value);
    UStringFormatter& operator()(unsigned long long value);
    UStringFormatter& operator()(unsigned long value) {
        return (*this)(static_cast<unsigned long long>(value));
    }
    UStringFormatter& operator()(unsigned int value) {
        return (*this)(static_cast<unsigned long long>(value));
    }

    /// The formatted text: conversions filled so far, and the rest of the format unchanged.
    UString ToUString() const;

private:
    void CopyLiteralUpToConversion();
    UString m_format;
    std::size_t m_pos = 0;  // byte offset in m_format of the next unfilled part
};

}  // namespace Zavrel

/// snprintf with the host's guarantees: always NUL-terminates when size > 0, never writes past
/// `size` bytes, and returns the number of bytes the full result needs (as snprintf does).
ZAVREL_HOST_API int STR_snprintf(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
