#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace PlovdexTest {

/// `text` as a parameterised case's name: every character other than an ASCII letter or digit
/// becomes "_", since gtest accepts no other.
std::string CaseNameOf(std::string_view text);

/// Names a parameterised case after the `name` member of its parameter.
struct NameByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseNameOf(info.param.name);
    }
};

}  // namespace PlovdexTest
