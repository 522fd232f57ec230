#pragma once

#include <string>

namespace Zavrel::Rule {

/// Appends one entry to the registration journal (host-internal).
void RecordRegistration(std::string entry);

}  // namespace Zavrel::Rule
