#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace PlovdexTest {

/// Whether `part` stands anywhere in `text`.
bool Contains(std::string_view text, std::string_view part);

/// `piece` written `times` times over, for the huge and the deeply nested inputs.
std::string Repeated(std::string_view piece, std::size_t times);

}  // namespace PlovdexTest
