#include <zavrel/diag/Diagnostics.hpp>

// Failure log lines are on by default; assertions are tested unless a run sets the level to 0.
int MACH__checking_level = 1;

namespace Zavrel::Diagnostics {

CheckingLevelScope::CheckingLevelScope(int level) : m_previous(MACH__checking_level) {
    MACH__checking_level = level;
}

CheckingLevelScope::~CheckingLevelScope() { MACH__checking_level = m_previous; }

}  // namespace Zavrel::Diagnostics
