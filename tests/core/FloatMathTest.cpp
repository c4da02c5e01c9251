#include "core/FloatMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tessfall {
namespace {

std::uint32_t Bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float FromBits(std::uint32_t b) {
    float f = 0.0f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Turns by whole symmetry steps as the rules compute them (steps of 2π/6 of the built-in
// tilings, -6 to 6 as a replay script allows), then the tests' own angles; the cosine and sine
// of each are pinned as bits, the same on every build.
TEST(FloatMath, TurnAnglesGiveThePinnedCosinesAndSines) {
    struct Case {
        int steps;
        std::uint32_t cos;
        std::uint32_t sin;
    };
    const Case turns[] = {
        {-6, 0x3f800000, 0xb43bbd2e}, {-5, 0x3f000006, 0x3f5db3d4}, {-4, 0xbefffffd, 0x3f5db3d8},
        {-3, 0xbf800000, 0x33bbbd2e}, {-2, 0xbf000001, 0xbf5db3d7}, {-1, 0x3effffff, 0xbf5db3d8},
        {0, 0x3f800000, 0x00000000},  {1, 0x3effffff, 0x3f5db3d8},  {2, 0xbf000001, 0x3f5db3d7},
        {3, 0xbf800000, 0xb3bbbd2e},  {4, 0xbefffffd, 0xbf5db3d8},  {5, 0x3f000006, 0xbf5db3d4},
        {6, 0x3f800000, 0x343bbd2e},
    };
    constexpr float kPi = 3.1415927f;
    volatile float symmetry = 6.0f;  // not folded at compile time
    for (const Case& c : turns) {
        const float angle = static_cast<float>(c.steps) * kPi * 2.0f / symmetry;
        EXPECT_EQ(Bits(floatmath::Cos(angle)), c.cos) << c.steps << " steps";
        EXPECT_EQ(Bits(floatmath::Sin(angle)), c.sin) << c.steps << " steps";
    }
    struct Angle {
        float angle;
        std::uint32_t cos;
        std::uint32_t sin;
    };
    const Angle others[] = {
        {-1.5707964f, 0xb33bbd2e, 0xbf800000},
        {1.5707964f, 0xb33bbd2e, 0x3f800000},
        {0.5235988f, 0x3f5db3d7, 0x3f000000},
    };
    for (const Angle& a : others) {
        volatile float angle = a.angle;
        EXPECT_EQ(Bits(floatmath::Cos(angle)), a.cos) << a.angle;
        EXPECT_EQ(Bits(floatmath::Sin(angle)), a.sin) << a.angle;
    }
}

// FNV-1a over the results' bits.
template <class F>
std::uint64_t Digest(const std::vector<float>& inputs, F f) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const float x : inputs) {
        const std::uint32_t b = Bits(f(x));
        for (int k = 0; k < 4; ++k) {
            h = (h ^ ((b >> (8 * k)) & 0xffu)) * 0x100000001b3u;
        }
    }
    return h;
}

// About a million floats spread over the whole range (every 4099th bit pattern, both signs,
// huge arguments included), and every float within 2^15 ulps of a turn angle of the rules
// (but 0).
std::vector<float> ManyInputs() {
    std::vector<float> inputs;
    for (std::uint64_t b = 0; b <= 0xffffffffu; b += 4099) {
        const float x = FromBits(static_cast<std::uint32_t>(b));
        if (std::isfinite(x)) {
            inputs.push_back(x);
        }
    }
    for (int steps = -6; steps <= 6; ++steps) {
        if (steps == 0) {
            continue;
        }
        const std::uint32_t center = Bits(static_cast<float>(steps) * 1.0471976f);
        for (std::uint32_t d = 0; d < (1u << 16); ++d) {
            inputs.push_back(FromBits(center - (1u << 15) + d));
        }
    }
    return inputs;
}

// The digests are those of the desktop build; a build whose C library rounds differently
// fails here rather than in a replay that drifts. To find the inputs where two builds
// differ: tools/mathprobe/compare floatmath_cos (and floatmath_sin).
TEST(FloatMath, ManyInputsGiveTheDesktopResults) {
    const std::vector<float> inputs = ManyInputs();
    ASSERT_GT(inputs.size(), 1800000u);
    EXPECT_EQ(Digest(inputs, floatmath::Cos), 0x4b1a6bee1e2d558fu);
    EXPECT_EQ(Digest(inputs, floatmath::Sin), 0x9afad1f412b3c0dfu);
}

}  // namespace
}  // namespace tessfall
