#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/text/UString.hpp>

namespace PlovdexTest {

/// The host's texts made from plain strings, and back: literals in, readable checks out.
Zavrel::UStringVector Texts(const std::vector<std::string>& texts);
std::vector<std::string> Plain(std::span<const Zavrel::UString> texts);

/// Whether `part` stands anywhere in `text`.
bool Contains(std::string_view text, std::string_view part);

/// `piece` written `times` times over, for the huge and the deeply nested inputs.
std::string Repeated(std::string_view piece, std::size_t times);

}  // namespace PlovdexTest
