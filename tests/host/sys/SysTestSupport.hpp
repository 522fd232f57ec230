#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/LogCapture.hpp>
#include <plovdex_test/ScopedVariable.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>

namespace Zavrel::SysTest {

using PlovdexTest::LogCapture;
using PlovdexTest::ReadBytes;
using PlovdexTest::ScopedVariable;
using PlovdexTest::TempDirectory;
using PlovdexTest::WriteBytes;

/// Names a parameterised case after the `what` text of its parameter.
struct NameByWhat {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return PlovdexTest::CaseNameOf(info.param.what);
    }
};

/// Root ignores file permissions, so tests that need a permission refusal cannot run as root.
inline bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace Zavrel::SysTest
