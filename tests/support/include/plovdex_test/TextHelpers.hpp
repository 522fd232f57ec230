#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/text/UString.hpp>

namespace PlovdexTest {

/// The host's texts made from plain strings, and back: literals in, readable checks out. Plain
/// takes any list of texts that gives host texts (a vector, or a row's cells).
Zavrel::UStringVector Texts(const std::vector<std::string>& texts);
template <class Texts>
std::vector<std::string> Plain(const Texts& texts) {
    std::vector<std::string> result;
    for (const Zavrel::UString& text : texts) result.push_back(text.str());
    return result;
}

/// Whether `part` stands anywhere in `text`.
bool Contains(std::string_view text, std::string_view part);

/// `piece` written `times` times over, for the huge and the deeply nested inputs.
std::string Repeated(std::string_view piece, std::size_t times);

}  // namespace PlovdexTest
