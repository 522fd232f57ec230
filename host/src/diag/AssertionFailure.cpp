#include <string>
#include <utility>

#include <zavrel/diag/Diagnostics.hpp>

namespace Zavrel {
namespace {

// The message is for users too: the file's base name says where, without the folders of the
// machine the library was built on. The full place stays with the failure for developers.
std::string Describe(const std::string& expression, const std::string& file) {
    const std::size_t slash = file.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    return base.empty() ? "assertion failed: " + expression
                        : "assertion failed: " + expression + " (" + base + ")";
}

}  // namespace

AssertionFailure::AssertionFailure(std::string expression, std::string file, int line)
    : std::logic_error(Describe(expression, file)),
      m_expression(std::move(expression)),
      m_file(std::move(file)),
      m_line(line) {}

}  // namespace Zavrel

void ERROR_assertion_failed(const char* expression, const char* file, int line) {
    Zavrel::AssertionFailure failure(expression ? expression : "", file ? file : "", line);
    ERROR_lprintf("%s\n", failure.what());
    throw failure;
}
