#pragma once

#include <string_view>

namespace Zavrel::Runner::Page {

/// The page's own style sheet (the listings bring the host's): the picture's boxes and wires
/// coloured by state, node sections, messages, and how all of it prints.
std::string_view PageStyleSheet();

}  // namespace Zavrel::Runner::Page
