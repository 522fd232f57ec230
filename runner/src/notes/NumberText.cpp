#include "notes/NumberText.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Runner {
namespace {

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipAsciiSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    return i;
}

}  // namespace

bool ValueReadsAsNumber(std::string_view value) {
    const std::size_t i = SkipAsciiSpace(value);
    // Most numbers start with a digit, a sign and a digit, or a point and a digit: strtod reads
    // at least that much of them.
    std::size_t j = i;
    if (j < value.size() && (value[j] == '+' || value[j] == '-')) ++j;
    if (j < value.size() && value[j] == '.') ++j;
    if (j < value.size() && IsDigit(value[j])) return true;
    const std::string rest(value.substr(i));
    char* end = nullptr;
    const double number = std::strtod(rest.c_str(), &end);
    return end != rest.c_str() && !std::isnan(number);
}

bool CellReadsAsNumber(std::string_view cell) {
    const std::size_t i = SkipAsciiSpace(cell);
    if (i < cell.size() && static_cast<unsigned char>(cell[i]) >= 0x80) {
        // Other white space (a no-break space, say) is trimmed too.
        return ValueReadsAsNumber(UString(cell.substr(i)).trim().view());
    }
    return ValueReadsAsNumber(cell.substr(i));
}

}  // namespace Zavrel::Runner
