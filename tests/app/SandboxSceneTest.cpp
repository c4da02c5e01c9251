// The sandbox scene driven frame by frame on the headless backend: the press box, the pointer
// readout and the fading tile behave as the sandbox promises, without a window or GPU.

#include "app/sandbox/SandboxScene.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tessfall::sandbox {
namespace {

class SandboxScene : public testsupport::EngineFixture {
  protected:
    SandboxScene() {
        ScreenMetrics screen;
        screen.width = kWindowWidth;
        screen.height = kWindowHeight;
        screen.safeArea = {0, 0, static_cast<float>(kWindowWidth),
                           static_cast<float>(kWindowHeight)};
        backend.SetScreenMetrics(screen);
        BuildSandboxScene(loop);
        loop.RunFrame();
    }

    Vec2 ScreenOf(Vec2 world) const { return EngineFixture::ScreenOf(Vec3(world, 0.0f)); }
    Rgba BoxColor() { return Find("press box").GetRenderer()->GetMaterial().Color(); }
    std::string Count() { return Find("release count").GetTextLabel()->Text(); }
};

TEST_F(SandboxScene, TheBoxCountsReleasesOverItAndShowsWhileItIsPressed) {
    const Vec2 onBox = ScreenOf({-1.0f, -3.0f});
    const Vec2 offBox = ScreenOf({-1.0f, 0.5f});
    EXPECT_EQ(Count(), "releases: 0");
    const Rgba idle = BoxColor();

    backend.PressPointer(onBox);
    loop.RunFrame();
    const Rgba pressed = BoxColor();
    EXPECT_NE(pressed, idle);
    backend.ReleasePointer();
    loop.RunFrame();
    EXPECT_EQ(Count(), "releases: 1");
    EXPECT_NE(BoxColor(), pressed);

    // Press on, drag off, release: no count. Press on, drag off and back, release: one.
    backend.PressPointer(onBox);
    loop.RunFrame();
    backend.MovePointer(offBox);
    loop.RunFrame();
    backend.ReleasePointer();
    loop.RunFrame();
    EXPECT_EQ(Count(), "releases: 1");
    EXPECT_EQ(BoxColor(), idle);

    backend.PressPointer(onBox);
    loop.RunFrame();
    backend.MovePointer(offBox);
    loop.RunFrame();
    backend.MovePointer(onBox);
    loop.RunFrame();
    backend.ReleasePointer();
    loop.RunFrame();
    EXPECT_EQ(Count(), "releases: 2");

    // A press that begins elsewhere and ends over the box does not count.
    backend.PressPointer(offBox);
    loop.RunFrame();
    backend.MovePointer(onBox);
    loop.RunFrame();
    backend.ReleasePointer();
    loop.RunFrame();
    EXPECT_EQ(Count(), "releases: 2");
}

TEST_F(SandboxScene, TheReadoutShowsThePointersWorldPosition) {
    backend.MovePointer(ScreenOf({2.5f, -1.25f}));
    loop.RunFrame();
    EXPECT_EQ(Find("pointer readout").GetTextLabel()->Text(), "pointer 2.50, -1.25");
    backend.BeginTouch(7, ScreenOf({-3.0f, 4.0f}));
    loop.RunFrame();
    EXPECT_EQ(Find("pointer readout").GetTextLabel()->Text(), "pointer -3.00, 4.00 (held)");
}

TEST_F(SandboxScene, TheFadingTileIsAlphaFadedAndItsAlphaRunsThroughItsRange) {
    const Material& material = Find("fading hexagon").GetRenderer()->GetMaterial();
    EXPECT_TRUE(material.IsTransparent());
    EXPECT_FALSE(material.ZWrite());
    EXPECT_EQ(material.SrcBlend(), BlendFactor::SrcAlpha);
    EXPECT_EQ(material.DstBlend(), BlendFactor::OneMinusSrcAlpha);
    EXPECT_TRUE(material.IsKeywordEnabled("_ALPHABLEND_ON"));
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 s at 60 frames per second
        loop.RunFrame();
        lowest = std::min(lowest, material.Color().a);
        highest = std::max(highest, material.Color().a);
    }
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.95f);
}

}  // namespace
}  // namespace tessfall::sandbox
