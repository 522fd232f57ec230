// The host's map and multimap: key order under the host's comparators, equal keys in insertion
// order, and lookups that stay right however inserts and reads are interleaved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include <zavrel/containers/Map.hpp>
#include <zavrel/containers/Multimap.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel {
namespace {

using TextIndex = multimap<UString, int, UString::BytewiseComparatorNoCase>;
using NumberIndex = multimap<double, int>;

// Copies the entries in walk order into pairs whose key is not const, so that the result can be
// compared with a plain sorted vector.
template <class Index>
std::vector<std::pair<typename Index::key_type, int>> Entries(const Index& index) {
    std::vector<std::pair<typename Index::key_type, int>> out;
    for (const auto& [key, value] : index) out.emplace_back(key, value);
    return out;
}

// Takes a pair of iterators, from equal_range or put together from two bounds, and keeps only the
// values, which in these tests mostly are row numbers.
template <class Range>
std::vector<int> Values(const Range& range) {
    std::vector<int> out;
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

// A column of texts as the column cache sees it: case variants of one key among others.
TextIndex TextColumn() {
    TextIndex index;
    const char* cells[] = {"b", "A", "c", "a", "B", "Straße", "a", "STRASSE"};
    // The row number is the value, so the order among equal keys can be seen: "A", "a" and "a" are
    // rows 1, 3 and 6.
    for (int row = 0; row < 8; ++row) index.emplace(UString(cells[row]), row);
    return index;
}

TEST(Multimap, WalksInKeyOrderWithEqualKeysInInsertionOrder) {
    const TextIndex index = TextColumn();
    std::vector<int> rows;
    for (const auto& entry : index) rows.push_back(entry.second);
    // By key these are a (1, 3, 6), b (0, 4), c (2) and strasse (5, 7). "Straße" and "STRASSE" are
    // equal under this comparator, so insertion order decides between them.
    EXPECT_EQ(rows, (std::vector<int>{1, 3, 6, 0, 4, 2, 5, 7}));
    EXPECT_EQ(index.size(), 8u);
    EXPECT_FALSE(index.empty());
}

// In each case `from` is `equal` followed by `after`, because lower_bound and upper_bound enclose
// exactly the equal keys.
struct BoundCase {
    const char* key;
    std::vector<int> equal;  // rows of the equal keys, in insertion order
    std::vector<int> from;   // rows from lower_bound to the end
    std::vector<int> after;  // rows from upper_bound to the end
};

TEST(Multimap, BoundsAndRangesOfTextKeys) {
    // The absent keys cover the three positions: "" sorts before the first key, "bb" between b and
    // c, where both bounds give row 2, and "zzz" after the last.
    const BoundCase cases[] = {
        {"a", {1, 3, 6}, {1, 3, 6, 0, 4, 2, 5, 7}, {0, 4, 2, 5, 7}},
        {"B", {0, 4}, {0, 4, 2, 5, 7}, {2, 5, 7}},
        {"strasse", {5, 7}, {5, 7}, {}},
        {"", {}, {1, 3, 6, 0, 4, 2, 5, 7}, {1, 3, 6, 0, 4, 2, 5, 7}},
        {"bb", {}, {2, 5, 7}, {2, 5, 7}},
        {"zzz", {}, {}, {}},
    };
    TextIndex index = TextColumn();
    // A const view of the same index. The first lookup after the inserts goes through it, so const
    // lookups must find the right order without a non-const call before them.
    const TextIndex& view = index;
    for (const BoundCase& c : cases) {
        const UString key(c.key);
        EXPECT_EQ(Values(view.equal_range(key)), c.equal) << c.key;
        EXPECT_EQ(Values(index.equal_range(key)), c.equal) << c.key;
        EXPECT_EQ(Values(std::make_pair(view.lower_bound(key), view.end())), c.from) << c.key;
        EXPECT_EQ(Values(std::make_pair(index.upper_bound(key), index.end())), c.after) << c.key;
        EXPECT_EQ(view.count(key), c.equal.size()) << c.key;
        const auto found = view.find(key);
        if (c.equal.empty()) {
            EXPECT_EQ(found, view.end()) << c.key;
        } else {
            // ASSERT, because the next line reads through the iterator, which must not be the end.
            ASSERT_NE(found, view.end()) << c.key;
            EXPECT_EQ(found->second, c.equal.front()) << "find gives the first inserted";
        }
    }
}

TEST(Multimap, NumericKeysInOrderedRangeQueries) {
    NumberIndex index;
    // In key order the rows are 1 (-1.5), 5 and 6 (the zeros), 3 and 7 (3), 0 and 2 (10), and 4
    // (1e300).
    const double cells[] = {10, -1.5, 10, 3, 1e300, -0.0, 0.0, 3};
    for (int row = 0; row < 8; ++row) index.insert({cells[row], row});
    EXPECT_EQ(Values(index.equal_range(10)), (std::vector<int>{0, 2}));
    EXPECT_EQ(Values(index.equal_range(0.0)), (std::vector<int>{5, 6}));  // -0 equals 0
    // The half-open range up to lower_bound(3) leaves out the threes; the one from upper_bound(3)
    // below leaves them out from the other side.
    EXPECT_EQ(Values(std::make_pair(index.begin(), index.lower_bound(3))),
              (std::vector<int>{1, 5, 6}));
    EXPECT_EQ(Values(std::make_pair(index.upper_bound(3), index.end())),
              (std::vector<int>{0, 2, 4}));
    // Infinity lies above 1e300, so its lower bound is the end and the range is empty.
    EXPECT_EQ(Values(std::make_pair(index.lower_bound(INFINITY), index.end())),
              (std::vector<int>{}));
}

// However inserts and lookups alternate, the multimap answers as if freshly built: each round
// inserts keys that fall before, between and after those already ordered.
TEST(Multimap, InterleavedInsertsAndLookupsKeepOrderAndStability) {
    NumberIndex index;
    std::vector<std::pair<double, int>> expected;
    int row = 0;
    for (int round = 0; round < 6; ++round) {
        // The last key moves from 0 to 5 with the rounds, so it falls in new places and sometimes
        // equals a key already present.
        for (const double key : {5.0, 1.0, 9.0, 5.0, static_cast<double>(round)}) {
            index.emplace(key, row);
            expected.emplace_back(key, row);
            ++row;
        }
        // The model is ordered from the last round with five entries appended. A stable sort keeps
        // equal keys by row, which is the order the multimap must give.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // This walk also reads the index in order, so the inserts of the next round meet entries
        // that have already been ordered.
        EXPECT_EQ(Entries(index), expected) << "round " << round;
        // Each round adds two fives, and in round 5 the moving key is a third: 2 * 6 + 1 = 13 at
        // the end.
        EXPECT_EQ(index.count(5.0), 2u * (round + 1) + (round == 5 ? 1 : 0)) << round;
    }
}

// The walk in no order sees every entry once, whether or not the entries were ordered since the
// last insertion, and leaves later ordered walks and lookups as they would have been.
TEST(Multimap, AnUnorderedWalkSeesEveryEntryOnceAndOrdersNothingAway) {
    NumberIndex index;
    index.emplace(5.0, 0);
    index.emplace(1.0, 1);
    EXPECT_EQ(index.count(5.0), 1u);  // orders the first two
    // These two come after the ordering lookup, so the walk below meets both ordered and newly
    // added entries.
    index.emplace(5.0, 2);
    index.emplace(0.5, 3);
    std::vector<std::pair<double, int>> seen;
    index.for_each_unordered([&seen](const auto& entry) { seen.push_back(entry); });
    // The walk promises no order, so what it saw is sorted by key and then by value before
    // comparing.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<double, int>>{{0.5, 3}, {1.0, 1}, {5.0, 0}, {5.0, 2}}));
    EXPECT_EQ(Entries(index),
              (std::vector<std::pair<double, int>>{{0.5, 3}, {1.0, 1}, {5.0, 0}, {5.0, 2}}));
    // Row 0 was inserted before the lookup and row 2 after it; they must still come in that order.
    EXPECT_EQ(Values(index.equal_range(5.0)), (std::vector<int>{0, 2}));
}

TEST(Multimap, InsertAcceptsEveryPairForm) {
    TextIndex index;
    // The forms are a const pair, a temporary pair with a non-const key, a named value_type, a
    // braced list, and emplace building the key from a literal.
    const std::pair<const UString, int> constKey(UString("k"), 1);
    index.insert(constKey);
    index.insert(std::make_pair(UString("k"), 2));
    TextIndex::value_type value(UString("K"), 3);
    index.insert(value);
    index.insert({UString("k"), 4});
    index.emplace("k", 5);
    // "K" equals "k" without regard to case, so the five entries form one range, and their values
    // show the insertion order.
    EXPECT_EQ(Values(index.equal_range(UString("k"))), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Multimap, CopiesAreIndependentAndMovedFromIsEmptyAndUsable) {
    TextIndex index = TextColumn();
    const auto before = Entries(index);  // ordered now

    TextIndex copy = index;
    // The copy now has rows 1, 3, 6 and 100 under this key, while the original must keep its
    // three.
    copy.emplace(UString("a"), 100);
    EXPECT_EQ(Entries(index), before);
    EXPECT_EQ(copy.count(UString("A")), 4u);

    TextIndex moved = std::move(index);
    EXPECT_EQ(Entries(moved), before);
    // The standard leaves a moved-from object in an unspecified state; here it is required to be
    // empty and ready for new entries.
    EXPECT_TRUE(index.empty());  // NOLINT(bugprone-use-after-move)
    index.emplace(UString("z"), 1);
    EXPECT_EQ(Values(index.equal_range(UString("Z"))), (std::vector<int>{1}));

    TextIndex assigned;
    // The entry already in the target must be gone after the move assignment, or the comparison
    // with `before` fails.
    assigned.emplace(UString("old"), 0);
    assigned = std::move(moved);
    EXPECT_EQ(Entries(assigned), before);
    EXPECT_EQ(moved.begin(), moved.end());  // NOLINT(bugprone-use-after-move)
    moved.emplace(UString("m"), 2);
    EXPECT_EQ(moved.size(), 1u);
}

TEST(Multimap, ClearedIsEmptyAndRefills) {
    TextIndex index = TextColumn();
    // The result is dropped; the call only puts an ordered read before the clear, so that clearing
    // is tested on an index that has been walked.
    index.begin();
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find(UString("a")), index.end());
    index.emplace(UString("q"), 7);
    index.emplace(UString("p"), 8);
    // "p" went in last but sorts first, so the refilled index orders its new entries afresh.
    EXPECT_EQ(Values(std::make_pair(index.begin(), index.end())), (std::vector<int>{8, 7}));
}

TEST(Map, UniqueKeysUnderTheNoCaseOrder) {
    map<UString, int, UString::BytewiseComparatorNoCase> columns;
    EXPECT_TRUE(columns.emplace(UString("Part"), 0).second);
    // A refused emplace changes nothing: the checks below still find the value 0 and the first
    // spelling, "Part".
    EXPECT_FALSE(columns.emplace(UString("PART"), 1).second) << "equal ignoring case";
    EXPECT_TRUE(columns.emplace(UString("Qty"), 2).second);
    ASSERT_NE(columns.find(UString("part")), columns.end());
    EXPECT_EQ(columns.find(UString("part"))->second, 0);
    EXPECT_EQ(columns.begin()->first, "Part");
}

}  // namespace
}  // namespace Zavrel
