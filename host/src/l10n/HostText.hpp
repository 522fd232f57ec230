#pragma once

namespace Zavrel::System::L10N {

/// The host's own text (a log line it writes, a message it shows) in the user's language: the
/// catalogue's translation of `english` under the message context `key`, else `english`. Keys
/// start with "rulehost::", which places them in the host's catalogue; a text with printf
/// directives is used as the format of its line, so a translation keeps them in order.
const char* HostText(const char* key, const char* english);

}  // namespace Zavrel::System::L10N
