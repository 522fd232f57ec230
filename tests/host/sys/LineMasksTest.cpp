// The line walk's two ways of taking a block's masks, 16 bytes at a time and 32 at a time where
// the processor has that, see the same lines, separators and special bytes in any text.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "LineMasks.hpp"

namespace {

using Zavrel::Files::Line;

// A line as offsets in the text walked, so that two walks compare.
using SeenLine = std::tuple<std::size_t, std::size_t, std::size_t, bool, bool, bool, long>;

struct Seen {
    void operator()(const Line& line) {
        lines.emplace_back(line.begin - text, line.end - text, line.separators, line.special,
                           line.line_feed, line.carriage_return,
                           line.field == nullptr ? -1L : static_cast<long>(line.field - text));
    }
    const char* text;
    std::vector<SeenLine> lines;
};

// Text of every kind of byte the walk looks for, lines of any length, block edges anywhere.
std::string MixedText(std::size_t size, unsigned seed) {
    static constexpr std::string_view kBytes = "ab1,,\t\"\n\n\r\xE9\xC3";
    std::mt19937 random(seed);
    std::string text(size, ' ');
    for (char& c : text) c = kBytes[random() % kBytes.size()];
    return text;
}

TEST(LineMasksTest, WideBlocksSeeWhatNarrowOnesSee) {
#if defined(__x86_64__) || defined(__i386__)
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("popcnt")) {
        GTEST_SKIP() << "the processor has no 32-byte comparisons";
    }
    for (const unsigned seed : {1u, 2u, 3u}) {
        const std::string text = MixedText(4099, seed);
        for (const char separator : {',', '\t'}) {
            for (const std::size_t field :
                 {Zavrel::Files::kNoField, std::size_t{0}, std::size_t{2}}) {
                Seen narrow{text.data(), {}};
                Zavrel::Files::WalkLinesCounting(text, separator, field, narrow);
                Seen wide{text.data(), {}};
                Zavrel::Files::WalkLinesWide(text, separator, field, wide);
                EXPECT_EQ(wide.lines, narrow.lines)
                    << "seed " << seed << ", separator " << int{separator} << ", field " << field;
                EXPECT_GT(narrow.lines.size(), 100u);
            }
        }
    }
#else
    GTEST_SKIP() << "one way only on this processor";
#endif
}

}  // namespace
