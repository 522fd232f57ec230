#pragma once

// Cases of the parameterised tests here carry a readable `name`; gtest's names take it with
// every character other than a letter or a digit made "_".

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace Robustness {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    }
};

}  // namespace Robustness
