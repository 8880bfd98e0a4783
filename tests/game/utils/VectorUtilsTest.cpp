/*
 * Checks that going to 2D drops z, going to 3D sets z to 0, and Multiply works per component, as
 * in 3 * 4 = 12.
 */
#include <gtest/gtest.h>

#include "Utils/VectorUtils.h"

namespace {

TEST(VectorUtils, Conversions) {
    EXPECT_EQ(VectorUtils::ToVector2(engine::Vector3(1.0f, -2.0f, 3.0f)), engine::Vector2(1.0f, -2.0f));
    EXPECT_EQ(VectorUtils::ToVector3(engine::Vector2(4.0f, 5.0f)), engine::Vector3(4.0f, 5.0f, 0.0f));
    EXPECT_EQ(VectorUtils::Multiply(engine::Vector3(1.0f, 2.0f, 3.0f), engine::Vector3(-1.0f, 0.5f, 4.0f)),
              engine::Vector3(-1.0f, 1.0f, 12.0f));
}

}  // namespace
