// Large pages: once asked for, the host's memory, large blocks and the heap alike, lies in
// mappings the system may back with large pages. Checked through the kernel's own account of
// the process's mappings.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/memory/LargePages.hpp>

namespace Zavrel::Memory {
namespace {

// Whether the mapping holding `address` may get large pages, from /proc/self/smaps; nothing
// when the kernel does not say.
std::optional<bool> LargePagesEligible(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long begin = 0;
        unsigned long long end = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &begin, &end) == 2 &&
            line.find(':') > line.find(' ')) {
            inside = begin <= at && at < end;
        } else if (inside && line.rfind("THPeligible:", 0) == 0) {
            return line.find('1') != std::string::npos;
        }
    }
    return std::nullopt;
}

class LargePages : public ::testing::Test {
protected:
    void SetUp() override {
        if (!UseLargePages()) GTEST_SKIP() << "this system gives no large pages";
        if (!LargePagesEligible(&m_probe).has_value()) GTEST_SKIP() << "no THPeligible in smaps";
    }
    int m_probe = 0;
};

TEST_F(LargePages, ALargeBlockMayGetThem) {
    constexpr std::size_t kSize = 64u << 20;
    void* block = CppMemory::allocate(kSize);
    const char* middle = static_cast<const char*>(block) + kSize / 2;
    EXPECT_EQ(LargePagesEligible(middle), true);
    CppMemory::free(block);
}

TEST_F(LargePages, TheHeapMayGetThemAsItGrows) {
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer serves small blocks from mappings of its own";
#endif
#endif
    // Many small blocks, as a table's rows are: together far more than the heap held before.
    std::vector<void*> blocks;
    for (int i = 0; i < 200'000; ++i) blocks.push_back(CppMemory::allocate(200));
    EXPECT_EQ(LargePagesEligible(blocks.back()), true);
    for (void* block : blocks) CppMemory::free(block);
}

TEST_F(LargePages, AskingAgainChangesNothing) { EXPECT_TRUE(UseLargePages()); }

}  // namespace
}  // namespace Zavrel::Memory
