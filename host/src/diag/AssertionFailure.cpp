#include <string>
#include <utility>

#include <zavrel/diag/Diagnostics.hpp>

namespace Zavrel {
namespace {

std::string Describe(const std::string& expression, const std::string& file, int line) {
    return "assertion failed: " + expression + " (" + file + ":" + std::to_string(line) + ")";
}

}  // namespace

AssertionFailure::AssertionFailure(std::string expression, std::string file, int line)
    : std::logic_error(Describe(expression, file, line)),
      m_expression(std::move(expression)),
      m_file(std::move(file)),
      m_line(line) {}

}  // namespace Zavrel

void ERROR_assertion_failed(const char* expression, const char* file, int line) {
    Zavrel::AssertionFailure failure(expression ? expression : "", file ? file : "", line);
    ERROR_lprintf("%s\n", failure.what());
    throw failure;
}
