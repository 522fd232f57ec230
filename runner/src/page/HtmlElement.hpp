#pragma once

#include <string>
#include <string_view>

namespace Zavrel::Runner::Page {

/// Appends <tag class="cls">text</tag> with the text escaped; no class attribute when `cls` is
/// empty.
void AppendElement(std::string_view tag, std::string_view cls, std::string_view text,
                   std::string& out);

}  // namespace Zavrel::Runner::Page
