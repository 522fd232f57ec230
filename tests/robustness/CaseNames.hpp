#pragma once

// Cases of the parameterised tests here carry a readable `name`; gtest's names take it with
// every character other than a letter or a digit made "_".

#include <plovdex_test/CaseNames.hpp>

namespace Robustness {

using CaseName = PlovdexTest::NameByName;

}  // namespace Robustness
