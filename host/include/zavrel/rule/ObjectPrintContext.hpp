#pragma once

#include <string>

#include <zavrel/HostApi.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Rule {

/// Collects the text of a print-out.
class ZAVREL_HOST_API ObjectPrintContext {
public:
    /// Appends printf-style formatted text.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Appends a text as it is.
    void Print(const UString& text);

    const std::string& GetText() const noexcept { return m_text; }
    void Clear() noexcept { m_text.clear(); }

private:
    std::string m_text;
};

}  // namespace Zavrel::Rule
