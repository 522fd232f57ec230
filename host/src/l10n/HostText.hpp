#pragma once

namespace Zavrel::System::L10N {

/// The host's own text (a log line it writes, a message it shows) in the user's language: the
/// catalogue's translation of `english` under the message context `key` ("rulehost::..."),
/// else `english`. A text with printf directives is the format of its line; the catalogue
/// check makes sure a translation keeps them.
const char* HostText(const char* key, const char* english);

}  // namespace Zavrel::System::L10N
