#pragma once

#include <string>
#include <string_view>

namespace Zavrel::Runner::Page {

/// Appends <tag class="cls">text</tag> with the text escaped; no class attribute when `cls` is
/// empty.
void AppendElement(std::string_view tag, std::string_view cls, std::string_view text,
                   std::string& out);

/// The page as the UTF-8 it says it is: each ill-formed part of what was put into it (a file
/// name in a log line, say) becomes U+FFFD, as in the text report and --json.
void MakeValidUtf8(std::string& page);

}  // namespace Zavrel::Runner::Page
