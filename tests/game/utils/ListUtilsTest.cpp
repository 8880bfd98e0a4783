/*
 * Checks the pop helpers, which take one element out of a vector and return it. The element is
 * read at the index, but when its type has == the first equal element is the one removed; without
 * == the removal is at the index itself. PopRandom draws from the shared state of engine::Random,
 * so the tests that expect a draw seed it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Utils/ListUtils.h"
#include "engine/core/Random.h"

namespace {

using Strings = std::vector<std::string>;

TEST(ListUtils, PopRemovesTheFirstEqualElement) {
    struct Case { const char* name; int index; std::string popped; Strings left; };
    // Popping at 2 reads the last "A" but removes the first, which leaves {"B", "A"} and not {"A",
    // "B"}.
    const Case cases[] = {
        {"at 2", 2, "A", {"B", "A"}},
        {"at 0", 0, "A", {"B", "A"}},
        {"at 1", 1, "B", {"A", "A"}},
    };
    for (const Case& c : cases) {
        Strings list = {"A", "B", "A"};
        EXPECT_EQ(ListUtils::PopAt(list, c.index), c.popped) << c.name;
        EXPECT_EQ(list, c.left) << c.name;
    }
    Strings list = {"A", "B", "A"};
    EXPECT_EQ(ListUtils::PopLast(list), "A");
    EXPECT_EQ(list, (Strings{"B", "A"}));
    EXPECT_EQ(ListUtils::PopFirst(list), "B");
    EXPECT_EQ(list, (Strings{"A"}));
}

// Equal by key only, so that which element is returned and which removed can be told apart.
struct Keyed {
    int key;
    int tag;
    bool operator==(const Keyed& other) const { return key == other.key; }
};

TEST(ListUtils, ReturnsTheElementReadAtTheIndex) {
    std::vector<Keyed> list = {{1, 10}, {2, 20}, {1, 30}};
    EXPECT_EQ(ListUtils::PopAt(list, 2).tag, 30);
    ASSERT_EQ(list.size(), 2u);
    // Tag 30 was returned, yet tag 10 was erased, because both have key 1 and 10 comes first.
    EXPECT_EQ(list[0].tag, 20);
    EXPECT_EQ(list[1].tag, 30);
}

TEST(ListUtils, ElementsWithoutEqualityAreRemovedAtTheIndex) {
    struct Plain { int v; };
    std::vector<Plain> list = {{1}, {2}, {1}};
    EXPECT_EQ(ListUtils::PopAt(list, 2).v, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].v, 1);
    EXPECT_EQ(list[1].v, 2);
}

TEST(ListUtils, OutOfRangeIsAnError) {
    std::vector<int> empty;
    EXPECT_THROW(ListUtils::PopFirst(empty), std::out_of_range);
    EXPECT_THROW(ListUtils::PopLast(empty), std::out_of_range);
    EXPECT_THROW(ListUtils::PopRandom(empty), std::out_of_range);
    std::vector<int> list = {1, 2};
    EXPECT_THROW(ListUtils::PopAt(list, 2), std::out_of_range);
    EXPECT_THROW(ListUtils::PopAt(list, -1), std::out_of_range);
    // The failed pops must leave the list as it was.
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
}

TEST(ListUtils, PopRandomDrawsEveryPosition) {
    engine::Random::InitState(7);
    int seen[3] = {0, 0, 0};
    for (int round = 0; round < 300; ++round) {
        // Each value equals its index, so the popped value tells which position was drawn.
        std::vector<int> list = {0, 1, 2};
        const int popped = ListUtils::PopRandom(list);
        // These two bounds are asserted because popped indexes seen just below.
        ASSERT_GE(popped, 0);
        ASSERT_LE(popped, 2);
        ++seen[popped];
        EXPECT_EQ(std::count(list.begin(), list.end(), popped), 0);
        EXPECT_EQ(list.size(), 2u);
    }
    for (int count : seen) EXPECT_GT(count, 0);
}

TEST(ListUtils, PopRandomDrainsTheList) {
    engine::Random::InitState(11);
    std::vector<int> list = {5, 6, 7, 8, 9};
    std::vector<int> popped;
    while (!list.empty()) popped.push_back(ListUtils::PopRandom(list));
    // The draw order is random; sorting leaves the question of whether each value came out exactly
    // once.
    std::sort(popped.begin(), popped.end());
    EXPECT_EQ(popped, (std::vector<int>{5, 6, 7, 8, 9}));
}

}  // namespace
