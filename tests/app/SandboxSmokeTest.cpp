// Runs the desktop sandbox under a virtual X server for a few frames and checks its screenshot:
// exact colours at the centres of unlit tiles and on the background, shading on a lit bevelled
// tile, the faded tile's blend, and the title text. Points are chosen away from edges so the
// checks do not depend on how edges are rasterised.

#include "app/sandbox/SandboxScene.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace tessfall::sandbox {
namespace {

struct Pixel {
    float r, g, b;
};

class Screenshot {
  public:
    bool Load(const std::string& path) {
        int channels = 0;
        data_ = stbi_load(path.c_str(), &width_, &height_, &channels, 3);
        return data_ != nullptr;
    }
    ~Screenshot() { stbi_image_free(data_); }

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The pixel under a world point, through the sandbox's camera (centred on the origin,
    // kCameraHalfHeight units above and below, the width following the image's aspect).
    Pixel AtWorld(Vec2 world) const {
        const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
        const float nx = world.x / (kCameraHalfHeight * aspect);
        const float ny = world.y / kCameraHalfHeight;
        return At(static_cast<int>((nx + 1.0f) * 0.5f * width_),
                  static_cast<int>((1.0f - ny) * 0.5f * height_));
    }
    // Row 0 is the top of the image.
    Pixel At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
        return {data_[i] / 255.0f, data_[i + 1] / 255.0f, data_[i + 2] / 255.0f};
    }

  private:
    unsigned char* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

float Brightness(Pixel p) {
    return (p.r + p.g + p.b) / 3.0f;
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
        path_ = (std::filesystem::temp_directory_path() /
                 ("tessfall-sandbox-" + std::to_string(::getpid()) + ".png"))
                    .string();
        // 24-bit colour: xvfb-run's default depth is not guaranteed everywhere.
        const std::string command = std::string("LSAN_OPTIONS=suppressions=") +
                                    TESSFALL_LSAN_SUPPRESSIONS + " " + TESSFALL_XVFB_RUN +
                                    " -a -s '-screen 0 1280x1024x24' " + TESSFALL_SANDBOX +
                                    " --frames 10 --screenshot " + path_;
        exitStatus_ = std::system(command.c_str());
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
    static Screenshot shot_;
};

std::string SandboxSmoke::path_;
int SandboxSmoke::exitStatus_ = -1;
bool SandboxSmoke::loaded_ = false;
Screenshot SandboxSmoke::shot_;

TEST_F(SandboxSmoke, TheScreenshotHasTheWindowsSize) {
    // High-DPI screens double it; the virtual server has none.
    EXPECT_EQ(shot_.Width(), kWindowWidth);
    EXPECT_EQ(shot_.Height(), kWindowHeight);
}

TEST_F(SandboxSmoke, UnlitTilesAndTheBackgroundShowTheirExactColours) {
    constexpr float kTolerance = 2.5f / 255.0f;
    for (const ColorProbe& probe : kColorProbes) {
        // A small cross around the point: every pixel of it must match.
        for (const Vec2 d :
             {Vec2(0, 0), Vec2(0.08f, 0), Vec2(-0.08f, 0), Vec2(0, 0.08f), Vec2(0, -0.08f)}) {
            const Pixel p = shot_.AtWorld(probe.world + d);
            EXPECT_NEAR(p.r, probe.color.r, kTolerance) << probe.what;
            EXPECT_NEAR(p.g, probe.color.g, kTolerance) << probe.what;
            EXPECT_NEAR(p.b, probe.color.b, kTolerance) << probe.what;
        }
    }
}

TEST_F(SandboxSmoke, TheLitBevelledTileIsRedAndLighterOnTheSideFacingTheLight) {
    const Pixel top = shot_.AtWorld(kLitHexagonCenter);
    EXPECT_GT(top.r, 0.5f);
    EXPECT_LT(top.g, 0.3f);
    EXPECT_LT(top.b, 0.3f);
    // Midway across the bevel band, toward the upper-left and the lower-right edge: the light
    // comes from the upper left, in front.
    const float inradius = std::sqrt(3.0f) * 0.5f * kLitHexagonScale;
    const float along = inradius * 0.88f;
    const float c = std::cos(2.0943951f), s = std::sin(2.0943951f);  // 120°
    const Pixel upperLeft = shot_.AtWorld(kLitHexagonCenter + Vec2(c, s) * along);
    const Pixel lowerRight = shot_.AtWorld(kLitHexagonCenter - Vec2(c, s) * along);
    EXPECT_GT(Brightness(upperLeft), Brightness(top) + 0.02f);
    EXPECT_GT(Brightness(top), Brightness(lowerRight) + 0.05f);
    EXPECT_GT(upperLeft.r, upperLeft.g);
    EXPECT_GT(lowerRight.r, lowerRight.g);
}

TEST_F(SandboxSmoke, TheFadingTileBlendsWithTheBackground) {
    // The right part of the fading hexagon lies over the background only: its colour is on the
    // line from the background to the tile's own colour, never either end's outside.
    const Pixel p = shot_.AtWorld({2.35f, -0.6f});
    EXPECT_LT(DistanceToSegment(p, kBackground, Rgba(0.95f, 0.95f, 1.0f)), 0.02f);
    EXPECT_GT(Brightness(p), Brightness({kBackground.r, kBackground.g, kBackground.b}) + 0.05f);
}

TEST_F(SandboxSmoke, TheTitleIsDrawnInWhiteText) {
    // The title's band (world y 3.7 to 4.5) has many near-white pixels and keeps background
    // between the letters.
    int white = 0;
    int background = 0;
    const int top = static_cast<int>((1.0f - 4.5f / kCameraHalfHeight) * 0.5f * shot_.Height());
    const int bottom = static_cast<int>((1.0f - 3.7f / kCameraHalfHeight) * 0.5f * shot_.Height());
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < shot_.Width(); ++x) {
            const Pixel p = shot_.At(x, y);
            white += Brightness(p) > 0.9f ? 1 : 0;
            background += std::fabs(p.b - kBackground.b) < 0.01f ? 1 : 0;
        }
    }
    EXPECT_GT(white, 1000);
    EXPECT_GT(background, white);
}

}  // namespace
}  // namespace tessfall::sandbox
