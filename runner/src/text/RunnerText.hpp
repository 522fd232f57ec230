#pragma once

#include <initializer_list>
#include <string>

namespace Zavrel::Runner {

/// The runner's own message in the user's language (the catalogue's text for `key`, else
/// `english`), with "%1", "%2"... replaced by `args` in order.
std::string Text(const char* key, const char* english,
                 std::initializer_list<std::string> args = {});

/// Quotes a name for a message: 'name'.
std::string Quoted(const std::string& name);

}  // namespace Zavrel::Runner
