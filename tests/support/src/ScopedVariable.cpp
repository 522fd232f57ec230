/*
 * Gives an environment variable a value, or removes it when the value is null, until the object is
 * destroyed.
 */
#include <stdlib.h>

#include <plovdex_test/ScopedVariable.hpp>

namespace PlovdexTest {

namespace {

void SetOrUnset(const char* name, const char* value) {
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

}  // namespace

ScopedVariable::ScopedVariable(const char* name, const char* value) : m_name(name) {
    // Copied before the change, since setenv may invalidate the pointer; absent and empty stay
    // distinct.
    if (const char* old = ::getenv(name)) m_old = old;
    SetOrUnset(name, value);
}

ScopedVariable::~ScopedVariable() { SetOrUnset(m_name.c_str(), m_old ? m_old->c_str() : nullptr); }

}  // namespace PlovdexTest
