// Runs the desktop sandbox under a virtual X server for a few frames and checks its screenshot:
// exact colours at the centres of unlit tiles and on the background, shading on a lit bevelled
// tile, the faded tile's blend, and the title text. Points are chosen away from edges so the
// checks do not depend on how edges are rasterised.

#include "app/sandbox/SandboxScene.h"
#include "support/Image.h"
#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace tessfall::sandbox {
namespace {

using testsupport::Brightness;
using testsupport::ColorNear;
using testsupport::Image;
using testsupport::Pixel;

// The pixel under a world point, through the sandbox's camera (centred on the origin,
// kCameraHalfHeight units above and below, the width following the image's aspect).
Pixel AtWorld(const Image& image, Vec2 world) {
    return image.AtWorld(world, {0.0f, 0.0f}, kCameraHalfHeight);
}

// Distance from p to the segment between a and b, in colour space.
float DistanceToSegment(Pixel p, Rgba a, Rgba b) {
    const float abx = b.r - a.r, aby = b.g - a.g, abz = b.b - a.b;
    const float apx = p.r - a.r, apy = p.g - a.g, apz = p.b - a.b;
    const float t = std::fmax(0.0f, std::fmin(1.0f, (apx * abx + apy * aby + apz * abz) /
                                                        (abx * abx + aby * aby + abz * abz)));
    const float dx = apx - t * abx, dy = apy - t * aby, dz = apz - t * abz;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class SandboxSmoke : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        path_ = testsupport::TempPath("sandbox.png");
        exitStatus_ = testsupport::RunUnderXvfb(testsupport::ShellQuote(TESSFALL_SANDBOX) +
                                                " --frames 10 --screenshot " +
                                                testsupport::ShellQuote(path_));
        loaded_ = shot_.Load(path_);
    }
    static void TearDownTestSuite() { std::filesystem::remove(path_); }

    void SetUp() override {
        ASSERT_EQ(exitStatus_, 0) << "the sandbox failed (its messages are above)";
        ASSERT_TRUE(loaded_) << "no screenshot at " << path_;
    }

    static std::string path_;
    static int exitStatus_;
    static bool loaded_;
    static Image shot_;
};

std::string SandboxSmoke::path_;
int SandboxSmoke::exitStatus_ = -1;
bool SandboxSmoke::loaded_ = false;
Image SandboxSmoke::shot_;

TEST_F(SandboxSmoke, TheScreenshotHasTheWindowsSize) {
    // High-DPI screens double it; the virtual server has none.
    EXPECT_EQ(shot_.Width(), kWindowWidth);
    EXPECT_EQ(shot_.Height(), kWindowHeight);
}

TEST_F(SandboxSmoke, UnlitTilesAndTheBackgroundShowTheirExactColours) {
    for (const ColorProbe& probe : kColorProbes) {
        // A small cross around the point: every pixel of it must match.
        for (const Vec2 d :
             {Vec2(0, 0), Vec2(0.08f, 0), Vec2(-0.08f, 0), Vec2(0, 0.08f), Vec2(0, -0.08f)}) {
            EXPECT_TRUE(ColorNear(AtWorld(shot_, probe.world + d), probe.color)) << probe.what;
        }
    }
}

TEST_F(SandboxSmoke, TheLitBevelledTileIsRedAndLighterOnTheSideFacingTheLight) {
    const Pixel top = AtWorld(shot_, kLitHexagonCenter);
    EXPECT_GT(top.r, 0.5f);
    EXPECT_LT(top.g, 0.3f);
    EXPECT_LT(top.b, 0.3f);
    // Midway across the bevel band, toward the upper-left and the lower-right edge: the light
    // comes from the upper left, in front.
    const float inradius = std::sqrt(3.0f) * 0.5f * kLitHexagonScale;
    const float along = inradius * 0.88f;
    const float c = std::cos(2.0943951f), s = std::sin(2.0943951f);  // 120°
    const Pixel upperLeft = AtWorld(shot_, kLitHexagonCenter + Vec2(c, s) * along);
    const Pixel lowerRight = AtWorld(shot_, kLitHexagonCenter - Vec2(c, s) * along);
    EXPECT_GT(Brightness(upperLeft), Brightness(top) + 0.02f);
    EXPECT_GT(Brightness(top), Brightness(lowerRight) + 0.05f);
    EXPECT_GT(upperLeft.r, upperLeft.g);
    EXPECT_GT(lowerRight.r, lowerRight.g);
}

TEST_F(SandboxSmoke, TheFadingTileBlendsWithTheBackground) {
    // The right part of the fading hexagon lies over the background only: its colour is on the
    // line from the background to the tile's own colour, never either end's outside.
    const Pixel p = AtWorld(shot_, {2.35f, -0.6f});
    EXPECT_LT(DistanceToSegment(p, kBackground, Rgba(0.95f, 0.95f, 1.0f)), 0.02f);
    EXPECT_GT(Brightness(p), Brightness({kBackground.r, kBackground.g, kBackground.b}) + 0.05f);
}

TEST_F(SandboxSmoke, TheTitleIsDrawnInWhiteText) {
    // The title's band (world y 3.7 to 4.5) has many near-white pixels and keeps background
    // between the letters.
    const int top = static_cast<int>((1.0f - 4.5f / kCameraHalfHeight) * 0.5f * shot_.Height());
    const int bottom = static_cast<int>((1.0f - 3.7f / kCameraHalfHeight) * 0.5f * shot_.Height());
    const int white =
        shot_.Count(0, top, shot_.Width(), bottom, [](Pixel p) { return Brightness(p) > 0.9f; });
    const int background = shot_.Count(0, top, shot_.Width(), bottom, [](Pixel p) {
        return std::fabs(p.b - kBackground.b) < 0.01f;
    });
    EXPECT_GT(white, 1000);
    EXPECT_GT(background, white);
}

}  // namespace
}  // namespace tessfall::sandbox
