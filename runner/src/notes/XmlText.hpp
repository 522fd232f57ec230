#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zavrel::Runner {

/// An entity a document declares as an outside file (<!ENTITY name SYSTEM "file">).
struct ExternalEntity {
    std::string name;
    std::string system;  // the file it names
};

/// The external entities that the internal subset of a document's type declaration declares,
/// in order, from the document's text or (`whole` false) a start of it: nothing when that
/// start ends before the subset does (or before the root element, when there is none).
std::optional<std::vector<ExternalEntity>> ExternalEntities(std::string_view xml,
                                                            bool whole = true);

/// The first default namespace a document declares (xmlns="..." on any element), or nothing.
std::optional<std::string> DefaultNamespace(std::string_view xml);

/// Where and why an expression does not parse as XPath.
struct XPathFault {
    std::string reason;     // the parser's, in English
    std::size_t offset;     // the byte where it stopped (the size: at the end, unfinished)
    std::size_t character;  // the same, counted in characters from 1
};

/// What the host's XML facility finds wrong in `xpath` as an XPath 1.0 expression; nothing
/// when it parses.
std::optional<XPathFault> MalformedXPath(const std::string& xpath);

/// An XPath expression with each element name without a prefix written as
/// *[local-name()='name'], which selects the element whatever its namespace:
/// "//item/price" becomes "//*[local-name()='item']/*[local-name()='price']". Attributes,
/// functions, axes, prefixed names and literals stay as they are.
std::string WithLocalNames(std::string_view xpath);

}  // namespace Zavrel::Runner
