// The pixels a box can cover once projected: what a frame that redraws a part relies on to
// leave out nothing an item draws.

#include "engine/gl/ScreenRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

namespace tessfall::engine {

inline void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "[" << r.x0 << ", " << r.x1 << ") x [" << r.y0 << ", " << r.y1 << ")";
}

namespace {

// A 100 × 50 viewport; world x in −1..1 spans it, y too.
constexpr int kW = 100;
constexpr int kH = 50;

Mat4 Ortho() {
    return Mat4::Orthographic({0.0f, 0.0f, -10.0f}, 1.0f, 1.0f, 0.3f, 100.0f);
}

LocalBounds Box(float x0, float y0, float x1, float y1) {
    return LocalBounds::Of({{x0, y0, 0.0f}, {x1, y1, 0.5f}});
}

TEST(ScreenRectTest, ABoxCoversItsPixelsWithOneToSpareCutToTheViewport) {
    struct Case {
        const char* what;
        LocalBounds box;
        Mat4 world;
        PixelRect expected;
    };
    const Case cases[] = {
        // x −0.5..0.5 → 25..75 px; y 0..0.5 → 25..37.5 px.
        {"inside", Box(-0.5f, 0.0f, 0.5f, 0.5f), Mat4{}, {24, 24, 76, 39}},
        {"moved and scaled by its world matrix",
         Box(-0.5f, -0.5f, 0.5f, 0.5f),
         Mat4::FromTransform({0.5f, 0.0f, 0.0f}, 0.0f, {0.2f, 0.2f, 1.0f}),
         {69, 21, 81, 29}},
        {"turned: the box of its corners",
         Box(-0.1f, -0.1f, 0.1f, 0.1f),
         Mat4::FromTransform({0.0f, 0.0f, 0.0f}, 45.0f, {1.0f, 1.0f, 1.0f}),
         {41, 20, 59, 30}},
        {"over an edge", Box(0.8f, -2.0f, 3.0f, 0.0f), Mat4{}, {89, 0, 100, 26}},
        {"outside", Box(1.5f, 0.0f, 3.0f, 0.5f), Mat4{}, {}},
        {"no vertices", LocalBounds{}, Mat4{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProjectBounds(c.box, Ortho() * c.world, kW, kH), c.expected) << c.what;
    }
}

TEST(ScreenRectTest, ACornerBehindTheEyeOrNotFiniteCoversEverything) {
    Mat4 perspective;  // w = −z: points at z > 0 are behind the eye
    perspective.at(3, 3) = 0.0f;
    perspective.at(3, 2) = -1.0f;
    EXPECT_EQ(ProjectBounds(LocalBounds::Of({{0.0f, 0.0f, -1.0f}, {0.1f, 0.1f, 1.0f}}), perspective,
                            kW, kH),
              PixelRect::Whole(kW, kH));
    EXPECT_EQ(ProjectBounds(Box(0.0f, 0.0f, INFINITY, 0.1f), Ortho(), kW, kH),
              PixelRect::Whole(kW, kH));
}

TEST(ScreenRectTest, ADepthSpanIsHowNearAndFarTheBoxLiesAndUnknownBehindTheEye) {
    // The camera at z = −10 sees from 0.3 to 100 ahead of it as device depth −1 to 1.
    const auto device = [](float z) { return 2.0f * (z + 9.7f) / 99.7f - 1.0f; };
    const DepthSpan span =
        ProjectDepth(Box(0.0f, 0.0f, 0.1f, 0.1f),
                     Ortho() * Mat4::FromTransform({0.0f, 0.0f, 2.0f}, 0.0f, {1.0f, 1.0f, 1.0f}));
    ASSERT_TRUE(span.known);
    EXPECT_NEAR(span.nearest, device(2.0f), 1e-6f);
    EXPECT_NEAR(span.farthest, device(2.5f), 1e-6f);
    Mat4 perspective;  // w = −z: points at z > 0 are behind the eye
    perspective.at(3, 3) = 0.0f;
    perspective.at(3, 2) = -1.0f;
    EXPECT_FALSE(
        ProjectDepth(LocalBounds::Of({{0.0f, 0.0f, -1.0f}, {0.1f, 0.1f, 1.0f}}), perspective)
            .known);
    EXPECT_FALSE(ProjectDepth(LocalBounds{}, Ortho()).known);
}

TEST(ScreenRectTest, UnionAndOverlapLeaveEmptyRectanglesOut) {
    const PixelRect a{0, 0, 10, 10};
    const PixelRect b{20, 5, 30, 8};
    EXPECT_EQ(a.Union(b), (PixelRect{0, 0, 30, 10}));
    EXPECT_EQ(a.Union(PixelRect{}), a);
    EXPECT_EQ(PixelRect{}.Union(b), b);
    EXPECT_FALSE(a.Overlaps(b));
    EXPECT_TRUE(a.Overlaps({9, 9, 12, 12}));
    EXPECT_FALSE(a.Overlaps({10, 0, 12, 10}));  // touching edges share no pixel
    EXPECT_FALSE(a.Overlaps(PixelRect{}));
    EXPECT_EQ(a.Area(), 100);
    EXPECT_EQ((PixelRect{5, 5, 5, 9}).Area(), 0);
}

// Rectangles added one by one, scattered and clustered, to sets of 1 to 4: the set never holds
// more than it may, its rectangles never share a pixel, every pixel added is in it, and close or
// overlapping ones become one.
TEST(ScreenRectTest, AreasHoldEveryPixelAddedInAFewThatShareNone) {
    constexpr int kSide = 64;
    std::uint32_t seed = 12345;
    const auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    for (std::size_t most = 1; most <= 4; ++most) {
        for (int round = 0; round < 50; ++round) {
            std::vector<PixelRect> areas;
            bool added[kSide][kSide] = {};
            for (int k = 0; k < 6; ++k) {
                const int x = next(kSide - 4), y = next(kSide - 4);
                const PixelRect r{x, y, x + 1 + next(std::min(12, kSide - x)),
                                  y + 1 + next(std::min(12, kSide - y))};
                AddToAreas(areas, r, most);
                for (int py = r.y0; py < r.y1; ++py) {
                    for (int px = r.x0; px < r.x1; ++px) {
                        added[py][px] = true;
                    }
                }
                ASSERT_LE(areas.size(), most);
                for (std::size_t i = 0; i < areas.size(); ++i) {
                    for (std::size_t j = i + 1; j < areas.size(); ++j) {
                        ASSERT_FALSE(areas[i].Overlaps(areas[j]));
                    }
                }
                for (int py = 0; py < kSide; ++py) {
                    for (int px = 0; px < kSide; ++px) {
                        bool in = false;
                        for (const PixelRect& a : areas) {
                            in = in || (px >= a.x0 && px < a.x1 && py >= a.y0 && py < a.y1);
                        }
                        ASSERT_TRUE(!added[py][px] || in) << px << ", " << py;
                    }
                }
            }
        }
    }
    std::vector<PixelRect> areas;
    AddToAreas(areas, {0, 0, 10, 10}, 4);
    AddToAreas(areas, {10, 0, 20, 10}, 4);   // beside it: their union adds nothing
    AddToAreas(areas, {40, 40, 50, 50}, 4);  // far away: a rectangle of its own
    AddToAreas(areas, {}, 4);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0], (PixelRect{0, 0, 20, 10}));
    EXPECT_EQ(areas[1], (PixelRect{40, 40, 50, 50}));
}

}  // namespace
}  // namespace tessfall::engine
