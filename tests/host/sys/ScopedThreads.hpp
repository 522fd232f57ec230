#pragma once

#include <cstddef>
#include <zavrel/system/Parallel.hpp>

namespace Zavrel::SysTest {

/// Sets the host's thread count for a test and puts the one before back.
class ScopedThreads {
public:
    explicit ScopedThreads(std::size_t threads) : m_before(System::Parallel::SetThreads(threads)) {}
    ~ScopedThreads() { System::Parallel::SetThreads(m_before); }
    ScopedThreads(const ScopedThreads&) = delete;
    ScopedThreads& operator=(const ScopedThreads&) = delete;

private:
    std::size_t m_before;
};

}  // namespace Zavrel::SysTest
