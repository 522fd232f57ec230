// The host's memory manager and the allocator every container uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <new>
#include <vector>
#include <zavrel/memory/CppMemory.hpp>
#include <zavrel/memory/SMAlloc.hpp>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, while Clang has traditionally answered through
// __has_feature, so both routes set one flag for the tests below.
#define TEXT_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEXT_TEST_UNDER_ASAN 1
#endif
#endif

namespace Zavrel::Memory {
namespace {

// True when the address suits any fundamental type, as malloc promises; the modulus is
// max_align_t's alignment, commonly 16.
bool Aligned(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0;
}

TEST(CppMemory, BlocksAreUsableAlignedAndZeroSizeIsNotAFailure) {
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{4096}}) {
        void* p = CppMemory::allocate(size);
        ASSERT_NE(p, nullptr) << size;
        EXPECT_TRUE(Aligned(p)) << size;
        // Writing all the bytes asked for lets a sanitizer catch a block that is too short; for
        // size 0 this writes nothing.
        std::memset(p, 0xAB, size);
        CppMemory::free(p);

        // The second argument given to allocate is repeated to free, so keep the two in step.
        void* q = CppMemory::allocate(size, 3);
        ASSERT_NE(q, nullptr) << size;
        CppMemory::free(q, 3);
    }
    CppMemory::free(nullptr);
    SM_free(nullptr);
}

TEST(CppMemory, ExhaustionThrowsBadAlloc) {
#if defined(TEXT_TEST_UNDER_ASAN)
    GTEST_SKIP() << "the sanitizer's allocator aborts on impossible sizes instead of failing";
#endif
    // Half of the size_t range, 2^63 - 1 bytes on a 64-bit system, is more than an address space
    // can hold.
    EXPECT_THROW(CppMemory::allocate(std::numeric_limits<std::size_t>::max() / 2), std::bad_alloc);
}

// Growing and shrinking keep the leading bytes; null starts a block; a refused size leaves the
// block as it was.
TEST(CppMemory, ReallocatingKeepsTheBytesThatFit) {
    auto* p = static_cast<unsigned char*>(CppMemory::reallocate(nullptr, 16));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i) p[i] = static_cast<unsigned char>(i);
    // From 16 bytes to 1 MiB the block may well move, so p must take the result; only the first 16
    // bytes have known values.
    p = static_cast<unsigned char*>(CppMemory::reallocate(p, 1 << 20));
    EXPECT_TRUE(Aligned(p));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], i);
    p = static_cast<unsigned char*>(CppMemory::reallocate(p, 4));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], i);
#if !defined(TEXT_TEST_UNDER_ASAN)
    // The throw leaves p unassigned, so it still names the 4-byte block that is read and freed
    // below.
    EXPECT_THROW(CppMemory::reallocate(p, std::numeric_limits<std::size_t>::max() / 2),
                 std::bad_alloc);
    EXPECT_EQ(p[3], 3);
#endif
    CppMemory::free(p);
}

// Pages given back read as zeros from the page after `from` on; the bytes before `from` and the
// block itself stay, and a small block is left whole.
TEST(CppMemory, GivingBackPagesKeepsTheBytesBeforeFromAndTheBlock) {
    constexpr std::size_t kLarge = std::size_t{4} << 20;
    constexpr std::size_t kKept = 100;
    auto* large = static_cast<unsigned char*>(CppMemory::allocate(kLarge));
    std::memset(large, 0xAB, kLarge);
    CppMemory::GiveBackPages(large, kKept);
    for (std::size_t i = 0; i < kKept; ++i) ASSERT_EQ(large[i], 0xAB) << i;
    // Byte 2097152 lies far past the page holding byte 100, so its 0xAB must be gone.
    EXPECT_EQ(large[kLarge / 2], 0);
    large[kLarge / 2] = 7;  // still the block's, to write and to free
    EXPECT_EQ(large[kLarge / 2], 7);
    CppMemory::free(large);

    auto* small = static_cast<unsigned char*>(CppMemory::allocate(8192));
    std::memset(small, 0xCD, 8192);
    CppMemory::GiveBackPages(small);
    // The last byte is furthest from the start, so it would show a page given back from the tail.
    EXPECT_EQ(small[8191], 0xCD);
    CppMemory::free(small);
    CppMemory::GiveBackPages(nullptr);
}

TEST(SMFunctions, StringCopyIsADistinctBlockReleasedBySMFree) {
    const char* text = "Größe";
    char* copy = SM_string_copy(text);
    ASSERT_NE(copy, nullptr);
    // Equal text at another address shows a real copy, which the caller must release.
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, text);
    SM_free(copy);
    EXPECT_EQ(SM_string_copy(nullptr), nullptr);

    void* block = SM_alloc(16);
    ASSERT_NE(block, nullptr);
    SM_free(block);
}

TEST(SMAlloc, ServesStandardContainers) {
    std::vector<int, SMAlloc<int>> numbers;
    for (int i = 0; i < 1000; ++i) numbers.push_back(i);
    EXPECT_EQ(numbers[999], 999);

    std::list<double, SMAlloc<double>> nodes{1.0, 2.0};  // rebinds to the node type
    EXPECT_EQ(nodes.size(), 2u);

    // Equal allocators may free each other's blocks, which containers rely on when they swap or
    // splice.
    EXPECT_TRUE(SMAlloc<int>() == SMAlloc<double>());
    EXPECT_FALSE(SMAlloc<int>() != SMAlloc<char>());
}

TEST(SMAlloc, ImpossibleCountIsRefusedBeforeAllocating) {
    SMAlloc<std::uint64_t> alloc;
    // On 64 bits this is 2^62 - 1 elements of 8 bytes, which overflows size_t. A plain bad_alloc
    // would not match the derived type expected here, so the count check itself must throw.
    EXPECT_THROW((void)alloc.allocate(std::numeric_limits<std::size_t>::max() / 4),
                 std::bad_array_new_length);
}

}  // namespace
}  // namespace Zavrel::Memory
