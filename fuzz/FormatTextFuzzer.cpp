// Format Text on arbitrary patterns and values, through the real node: the first line is the
// pattern, the rest the value. Whatever the value holds, a pattern whose name stays inside its
// folder gives names that stay inside it too: never absolute, never starting with the home
// folder, no "." or ".." component, and as many folder components as the pattern names.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/rule/ObjectScope.hpp>

#include "NodeFuzzing.hpp"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string_view> Components(std::string_view name) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || IsSeparator(name[i])) {
            components.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return components;
}

// Whether the name stays inside the folder it is taken from, as the host would open it.
bool StaysInside(std::string_view name) {
    if (!name.empty() && IsSeparator(name[0])) return false;
    const std::vector<std::string_view> components = Components(name);
    if (components.front() == "~") return false;
    for (const std::string_view component : components) {
        if (component == "." || component == "..") return false;
    }
    return true;
}

std::string Formatted(std::string_view pattern, std::string_view value) {
    auto execution = PlovdexFuzz::RunNode("FormatText", {{"Pattern", PlovdexFuzz::Text(pattern)},
                                                         {"Value", PlovdexFuzz::Text(value)}});
    const Zavrel::Rule::ObjectProxy* text = PlovdexFuzz::Output(*execution, "Text");
    return text != nullptr ? text->GetHostString().str() : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlovdexFuzz::LoadPlugin();
    const auto pieces = PlovdexFuzz::SplitLeadingLines(
        std::string_view(reinterpret_cast<const char*>(data), size), 1);
    Zavrel::Rule::ObjectScope scope;
    // What the pattern names, with a plain value; a pattern that fails names nothing.
    const std::string named = Formatted(pieces[0], "x");
    if (named.empty() || !StaysInside(named)) return 0;
    const std::string name = Formatted(pieces[0], pieces[1]);
    if (!StaysInside(name) || Components(name).size() != Components(named).size()) {
        std::fprintf(stderr, "a value led the name out of its folder: '%s'\n", name.c_str());
        __builtin_trap();
    }
    return 0;
}
