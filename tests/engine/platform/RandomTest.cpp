/*
 * Checks the static random generator for repeatable sequences, range limits and even spread. Each
 * test seeds it first, because the state is shared and would otherwise depend on which tests ran
 * before.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using engine::Random;
using engine::Vector3;

namespace {

TEST(RandomTest, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<float> values;
        // Mixes float and integer draws, so the sequence has to repeat across both kinds.
        for (int i = 0; i < 20; ++i) values.push_back(Random::Range(-100.0f, 100.0f) + float(Random::Range(0, 1000)));
        return values;
    };
    Random::InitState(42);
    const auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
    Random::InitState(43);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, IntegerRangeIsHalfOpen) {
    Random::InitState(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    // Values -3 to -1 land in slots 0 to 2; slot 3 would count the excluded upper bound.
    std::array<int, 4> counts{};
    for (int i = 0; i < 3000; ++i) {
        EXPECT_EQ(Random::Range(7, 8), 7);
        const int v = Random::Range(-3, 0);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 0);
        ++counts[v + 3];
    }
    // An even spread gives about 1000 per value, so 800 leaves room for chance.
    for (int i = 0; i < 3; ++i) EXPECT_GT(counts[i], 800) << i;
    EXPECT_EQ(counts[3], 0);
}

TEST(RandomTest, FloatRangeIsClosedInEitherOrder) {
    Random::InitState(2);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
        const float r = Random::Range(3.0f, -1.0f);
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 3.0f);
    }
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}

TEST(RandomTest, SphereSamplesHaveTheRightLengthAndNoBias) {
    Random::InitState(3);
    Vector3 sumOn(0.0f), sumIn(0.0f);
    float largest = 0.0f;
    constexpr int kCount = 20000;
    for (int i = 0; i < kCount; ++i) {
        const Vector3 on = Random::onUnitSphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        sumOn += on;
        const Vector3 in = Random::insideUnitSphere();
        ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
        largest = std::max(largest, glm::length(in));
        sumIn += in;
    }
    // Unbiased directions cancel out: the mean of 20000 unit vectors has a length near
    // 1/sqrt(20000), about 0.007, well below the limit.
    EXPECT_LT(glm::length(sumOn / float(kCount)), 0.03f);
    EXPECT_LT(glm::length(sumIn / float(kCount)), 0.03f);
    EXPECT_GT(largest, 0.99f);
}

}  // namespace
