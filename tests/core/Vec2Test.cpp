#include "core/Vec2.h"

#include <gtest/gtest.h>

namespace tessfall {
namespace {

// Inputs are read through volatile so the compiler cannot fold the arithmetic away.
Vec2 Runtime(float x, float y) {
    volatile float vx = x;
    volatile float vy = y;
    return {vx, vy};
}

TEST(Vec2, DotRoundsEachProductToFloatBeforeTheSum) {
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds to 1 + 2^-11 as a float, so the dot product is
    // exactly 0. A fused multiply-add would keep the 2^-24 and give a different result.
    const float a = 1.0f + 0x1p-12f;
    const float b = 1.0f + 0x1p-11f;
    EXPECT_EQ(Vec2::Dot(Runtime(a, -b), Runtime(a, 1.0f)), 0.0f);
}

TEST(Vec2, ArithmeticAndMagnitude) {
    const Vec2 v = Runtime(3.0f, -4.0f);
    EXPECT_EQ(v + Vec2(1, 1), Vec2(4, -3));
    EXPECT_EQ(v - Vec2(1, 1), Vec2(2, -5));
    EXPECT_EQ(-v, Vec2(-3, 4));
    EXPECT_EQ(v * 0.5f, Vec2(1.5f, -2.0f));
    EXPECT_EQ(v / 2.0f, Vec2(1.5f, -2.0f));
    EXPECT_EQ(v.Magnitude(), 5.0f);
}

}  // namespace
}  // namespace tessfall
