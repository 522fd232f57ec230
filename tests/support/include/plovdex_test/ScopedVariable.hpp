#pragma once

#include <optional>
#include <string>

namespace PlovdexTest {

/// Sets an environment variable (or, for a null value, unsets it) for the life of the object,
/// and gives it back its earlier value, or its absence, afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ScopedVariable(const char* name, const std::string& value)
        : ScopedVariable(name, value.c_str()) {}
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace PlovdexTest
