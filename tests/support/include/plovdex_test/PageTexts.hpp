#pragma once

#include <optional>
#include <string>
#include <vector>

namespace PlovdexTest {

/// The texts of the nodes an XPath expression finds in a page read as XML, in document order;
/// nullopt when the page is not well-formed (an unescaped text would make it so).
std::optional<std::vector<std::string>> PageTexts(const std::string& page, const char* xpath);

}  // namespace PlovdexTest
